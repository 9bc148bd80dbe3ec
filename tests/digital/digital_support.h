/*
 * Builds filter records for a given design and sampling frequency and turns them into digital
 * cascades, with a bitwise comparison beside them.
 */
#ifndef TARNWICK_TESTS_DIGITAL_SUPPORT_H
#define TARNWICK_TESTS_DIGITAL_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>

#include "engine/Calcs.h"
#include "../engine/engine_support.h"
#include "digital/Digital_design.h"

namespace digital_test {

// Unlike ==, this tells 0.0 from -0.0 and matches identical NaNs.
template <typename T>
bool same_bits(const T &a, const T &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A record designed as `d` and sampled at fs.
inline TFilter designed(const engine_test::design &d, double fs) {
    TFilter f = engine_test::pristine();
    engine_test::calculate(f, d);
    f.samplingfreq = fs;
    return f;
}

// A refusal fails the test without stopping it.
inline digital_cascade cascade_of(const TFilter &f) {
    digital_cascade c{};
    EXPECT_EQ(digital_design(f, c), "");
    return c;
}

}  // namespace digital_test

#endif
