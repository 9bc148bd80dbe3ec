// The least orders of a table of masks against scipy.signal's *ord functions
// (tests/engine/fixtures/make_orders.py), and the refusals of masks that are none.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/Least_order.h"
#include "engine/Mask.h"
#include "io/Messages.h"
#include "orders_fixture.h"

namespace {

using orders_fixture::responses;

TEST(LeastOrder, EqualsScipysOrderForEveryMaskOfTheTable) {
    for (const orders_fixture::row &f : orders_fixture::rows()) {
        ASSERT_FALSE(check_mask(f.c, f.m)) << f.line;
        const prototype_requirement r = prototype_requirement_of(f.c, f.m);
        const int expected = f.scipy_order <= max_mask_order ? f.scipy_order : 0;
        EXPECT_EQ(least_order(f.s, f.m.ap_db, f.m.as_db, r.omega_s), expected)
            << f.line << "  (exact order " << exact_order(f.s, f.m.ap_db, f.m.as_db, r.omega_s) << ")";
    }
}

// The closed forms at points where the order is known exactly: a
// Butterworth that is 3.0103 dB down at 1 and 20 log10(ws^n) far out, and an
// elliptic's degree equation at its own selectivity.
TEST(LeastOrder, DegreeEquationsAtKnownPoints) {
    const double half_power_db = 10 * std::log10(2.0);
    // With Ap at half power, G = 10^(As/10) - 1 = ws^(2n) and cosh^2(n acosh ws).
    EXPECT_NEAR(exact_order(Butterworth, half_power_db, 10 * std::log10(1 + std::pow(2.0, 10)), 2.0), 5.0, 1e-12);
    EXPECT_NEAR(exact_order(Chebyshev, half_power_db, 10 * std::log10(1 + std::pow(std::cosh(4 * std::acosh(1.5)), 2)), 1.5),
                4.0, 1e-12);
    EXPECT_EQ(least_order(Butterworth, 0.5, 60, 1.0001), 0) << "far above 20";
    EXPECT_EQ(least_order(Elliptic, 3, 4, 100.0), 1);
}

// A design that meets Ap and As exactly has no slack to place: the
// placement keeps Ap and As and puts the 3 dB point where scipy's design of
// the same response has it (tests/engine/fixtures/make_orders.py).
TEST(Placement, ThreeDecibelPointOfADesignWithoutSlackAgreesWithScipy) {
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/tests/engine/fixtures/mask_edges.txt");
    ASSERT_TRUE(in) << "tests/engine/fixtures/mask_edges.txt";
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string response;
        int n = 0;
        double ap = 0, as = 0, omega_s = 0, w3 = 0;
        words >> response >> n >> ap >> as >> omega_s >> w3;
        ASSERT_TRUE(words) << line;
        const mask_placement p = place_in_mask(responses.at(response), n, ap, as, omega_s);
        EXPECT_NEAR(p.w3 / w3, 1, 1e-9) << line << "  w3 " << p.w3;
        EXPECT_NEAR(p.ap_db / ap, 1, 1e-9) << line;
        EXPECT_NEAR(p.as_db / as, 1, 1e-9) << line;
        rows++;
    }
    EXPECT_GT(rows, 0);
}

struct bad_mask {
    filter_class c;
    filter_mask m;
    const char *message;
};

TEST(Mask, RefusesWhatIsNoMaskNamingTheEntry) {
    const double nan = std::nan("");
    const bad_mask cases[] = {
        {Lowpass, {{1000, 0}, {2000, 0}, 0.5, 60, 0}, nullptr},
        {Lowpass, {{2000, 0}, {1000, 0}, 0.5, 60, 0}, messages::mask_low_order},
        {Lowpass, {{1000, 0}, {1000, 0}, 0.5, 60, 0}, messages::mask_low_order},
        {Highpass, {{1000, 0}, {2000, 0}, 0.5, 60, 0}, messages::mask_high_order},
        {Bandpass, {{900, 1100}, {500, 2000}, 0.5, 60, 0}, nullptr},
        {Bandpass, {{900, 1100}, {950, 2000}, 0.5, 60, 0}, messages::mask_band_order},
        {Bandpass, {{1100, 900}, {500, 2000}, 0.5, 60, 0}, messages::mask_band_order},
        {Bandstop, {{500, 2000}, {900, 1100}, 0.5, 60, 0}, nullptr},
        {Bandstop, {{900, 1100}, {500, 2000}, 0.5, 60, 0}, messages::mask_stop_order},
        {Lowpass, {{nan, 0}, {2000, 0}, 0.5, 60, 0}, messages::mask_pass_edge},
        {Lowpass, {{0, 0}, {2000, 0}, 0.5, 60, 0}, messages::mask_pass_edge},
        {Lowpass, {{1000, 0}, {1e31, 0}, 0.5, 60, 0}, messages::mask_stop_edge},
        {Bandpass, {{900, 1100}, {500, -1}, 0.5, 60, 0}, messages::mask_stop_edge},
        {Lowpass, {{1000, 0}, {2000, 0}, 0, 60, 0}, messages::mask_ap},
        {Lowpass, {{1000, 0}, {2000, 0}, 3.5, 60, 0}, messages::mask_ap},
        {Lowpass, {{1000, 0}, {2000, 0}, 0.5, nan, 0}, messages::mask_as},
        {Lowpass, {{1000, 0}, {2000, 0}, 0.5, 301, 0}, messages::mask_as},
        {Lowpass, {{1000, 0}, {2000, 0}, 2, 1, 0}, messages::mask_ap_below_as},
        {Lowpass, {{1000, 0}, {2000, 0}, 2, 2, 0}, messages::mask_ap_below_as},
        {Lowpass, {{1000, 0}, {2000, 0}, 0.5, 60, 100}, messages::mask_delay},
        {Lowpass, {{1000, 0}, {2000, 0}, 0.5, 60, -1}, messages::mask_delay},
        {Lowpass, {{1000, 0}, {2000, 0}, 0.5, 60, 5}, nullptr},
    };
    for (const bad_mask &b : cases) {
        const refusal r = check_mask(b.c, b.m);
        if (b.message)
            EXPECT_TRUE(r && r.message() == b.message) << b.message;
        else
            EXPECT_FALSE(r) << r.message();
    }
}

}  // namespace
