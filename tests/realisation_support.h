#ifndef TARNWICK_TESTS_REALISATION_SUPPORT_H
#define TARNWICK_TESTS_REALISATION_SUPPORT_H

// What the realisation tests share: records that hold only what a synthesis
// reads and E6 membership; standard output and files as the engine's tests
// read them.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "engine/Calcs.h"
#include "engine/engine_support.h"
#include "support/circuits.h"

namespace realisation {

const double T1k = 1.5915494e-4;  // 1/(2 pi 1 kHz)

using engine_test::captured;
using engine_test::read;
using engine_test::write;

// The general format, as every report prints a number.
inline std::string g(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

using test_support::is_e6;
using test_support::meets;
using test_support::rauch_relations;
using test_support::sallen_key_relations;

inline bool close(double a, double b) { return std::fabs(a / b - 1) < 1e-6; }

// A record holding only what the syntheses read: the class, the order, the
// stages' T and q, the odd order's lag and the sampling frequency.
inline TFilter stages_record(filter_class fc, unsigned poles,
                             std::initializer_list<std::pair<double, double>> stages,
                             double lag_T = -T1k, double fs = 8000) {
    TFilter f;
    f.fclass = fc;
    f.poles = poles;
    f.samplingfreq = fs;
    unsigned i = 0;
    for (auto [T, q] : stages) {
        f.st[i].T = T;
        f.st[i].q = q;
        i++;
    }
    if (poles % 2) {
        f.st[poles / 2].T = lag_T;
        f.st[poles / 2].q = 0;
    }
    return f;
}

}  // namespace realisation

#endif
