#ifndef TARNWICK_TESTS_ENGINE_SUPPORT_H
#define TARNWICK_TESTS_ENGINE_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/Calcs.h"
#include "support/files.h"
#include "support/record.h"

namespace engine_test {

// Static storage: zero-filled and then constructed, exactly as the global
// record starts.
inline const TFilter &pristine() {
    static const TFilter record;
    return record;
}

using test_support::captured;
using test_support::expect_same_record;
using test_support::read;
using test_support::write;

struct design {
    filter_class fclass;
    shape_class sclass;
    unsigned poles;
    double frequency;
    double bandwidth = 100;
    double ripple = 1;
};

inline void set(TFilter &f, const design &d) {
    f.fclass = d.fclass;
    f.sclass = d.sclass;
    f.poles = d.poles;
    f.frequency = d.frequency;
    f.bandwidth = d.bandwidth;
    f.ripple = d.ripple;
}

// Calculate on a record set to d; returns standard output.
inline std::string calculate(TFilter &f, const design &d, std::string *refusal = nullptr) {
    set(f, d);
    std::string r;
    std::string out = captured([&] { r = f.Calculate().message(); });
    if (refusal) *refusal = r;
    return out;
}

}  // namespace engine_test

#endif
