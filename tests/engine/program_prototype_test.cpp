// The order table's Bessel edges against a plain halving in long double on
// the same poles (the program's, some of them from its table of roots).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "engine/Program_prototype.h"

namespace {

using namespace program_prototypes;

// |H(0)|^2 / |H(j x)|^2 = prod |j x - p|^2 / |p|^2.
long double power_ratio_of(const prototype &h, long double x) {
    long double r = 1;
    for (int k = 0; k < h.poles; k++) {
        const std::complex<long double> p(h.p[k].real(), h.p[k].imag());
        r *= std::norm(std::complex<long double>(0, x) - p) / std::norm(p);
    }
    return r;
}

// Where the ratio reaches db.
long double halving_point(const prototype &h, double db) {
    const long double goal = std::pow(10.0L, db / 10.0L);
    long double lo = 1e-6L, hi = 1e6L;
    for (int i = 0; i < 200; i++) {
        const long double mid = std::sqrt(lo * hi);
        (power_ratio_of(h, mid) < goal ? lo : hi) = mid;
    }
    return lo;
}

// The search once stopped as soon as a step fell below its tolerance and
// left the point 1e-10 off; every order's points now agree to rounding
// (the flat pass band at 0.1 dB leaves the fewest digits).
TEST(ProgramPrototype, BesselAttenuationPointsAgreeWithAHalvingOnTheSamePoles) {
    const double dbs[] = {0.1, 0.5, 1, 3, 10, 30, 60, 100};
    for (int n = 1; n <= 20; n++) {
        const order_prototype &b = bessel_of(n);
        ASSERT_TRUE(b.laid_out) << n;
        for (const double db : dbs) {
            const long double expected = halving_point(b.unnormalised, db);
            const double found = attenuation_point(b.unnormalised, db);
            EXPECT_NEAR(found / expected, 1, db < 1 ? 1e-12 : 1e-13) << "order " << n << " at " << db << " dB";
        }
    }
}

// Given a stop edge that no point above the pass edge reaches, the search
// gives up (0) rather than finding the pass edge; given one it reaches, it
// finds the same point as without.
TEST(ProgramPrototype, BesselPassEdgeSearchGivesUpOnlyWhereTheStopEdgeIsOutOfReach) {
    const order_prototype &b = bessel_of(6);
    const double xp = attenuation_point(b.unnormalised, 1);
    const double at_twice = static_cast<double>(power_ratio_of(b.unnormalised, 2 * xp));
    const attenuation_beyond unreachable{2, at_twice * 1.01}, reachable{2, at_twice * 0.99};
    EXPECT_EQ(attenuation_point(b.unnormalised, 1, &unreachable), 0);
    EXPECT_EQ(attenuation_point(b.unnormalised, 1, &reachable), xp);
}

}  // namespace
