/*
 * Builds a bare TFilter and compares its settings, and the poles, zeroes and sample history of its
 * stages, with the expected starting values, exactly and without tolerance.
 */
#include <gtest/gtest.h>

#include "engine/Calcs.h"

// The global record starts from the constructor's defaults.
TEST(Record, FreshDefaults) {
    TFilter f;
    EXPECT_EQ(f.fclass, Lowpass);
    EXPECT_EQ(f.cclass, SallKey);
    EXPECT_EQ(f.sclass, Bessel);
    EXPECT_EQ(f.frequency, 1.0);
    EXPECT_EQ(f.gain, 1.0);
    EXPECT_EQ(f.poles, 3u);
    EXPECT_EQ(f.zeroes, 0u);
    EXPECT_EQ(f.type, '0');
    EXPECT_EQ(f.fmax, 2.0);
    EXPECT_EQ(f.tmax, 2.0);
    EXPECT_EQ(f.ripple, 0.1);
    EXPECT_EQ(f.bandwidth, 0.25);
    // 10^(-3/20), the gain at exactly -3 dB, and not 1/sqrt(2) = 0.70710678.
    EXPECT_EQ(f.a0, 0.70794578);
    for (const stage &s : f.st) {
        EXPECT_EQ(s.pole, std::complex<double>(0, 0));
        EXPECT_EQ(s.zero, std::complex<double>(0, 0));
        EXPECT_EQ(s.iir1.i, 3);
        EXPECT_EQ(s.iir1.k, 1.0);
        for (int j = 0; j < 3; j++) {
            EXPECT_EQ(s.iir1.x[j], 0.0);
            EXPECT_EQ(s.iir1.y[j], 0.0);
        }
    }
}
