// The IEC 60063 tables and the neighbours the search starts from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "circuits/Preferred_values.h"

namespace {

// Copies exactly count members, without a closing 10, so the size of the result is the number of
// members in a decade.
std::vector<double> members(resistor_series s) {
    const series t = resistor_table(s);
    return std::vector<double>(t.values, t.values + t.count);
}

TEST(ResistorSeries, TheTablesOfTheStandard) {
    // E24 and E12 as published; not the rounded geometric series (2.7, 3.0 ... 9.1).
    const std::vector<double> e24 = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                                     3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};
    EXPECT_EQ(members(resistor_series::e24), e24);
    // E12 is every second member of E24, beginning with 1.0, so it needs no list of its own.
    std::vector<double> every_other;
    for (std::size_t i = 0; i < e24.size(); i += 2) every_other.push_back(e24[i]);
    EXPECT_EQ(members(resistor_series::e12), every_other);
    // E96 and E48 are 10^(i/n) to three digits.
    for (resistor_series s : {resistor_series::e96, resistor_series::e48}) {
        const std::vector<double> m = members(s);
        const int n = static_cast<int>(m.size());
        EXPECT_EQ(n, s == resistor_series::e96 ? 96 : 48);
        // For example, i = 1 gives 10^(1/96) = 1.0243, so 1.02 in E96, and 10^(1/48) = 1.0491, so
        // 1.05 in E48.
        for (int i = 0; i < n; i++)
            EXPECT_DOUBLE_EQ(m[i],
                             std::round(100 * std::pow(10.0, static_cast<double>(i) / n)) / 100);
    }
    // The exact series has an empty table: it offers no member to round to.
    EXPECT_EQ(resistor_table(resistor_series::exact).count, 0);
    EXPECT_STREQ(series_name(resistor_series::e96), "E96");
}

TEST(ResistorSeries, NeighboursAndNearest) {
    struct neighbour_case {
        double v;
        resistor_series s;
        double lower, upper, nearest;
    };
    // The first three rows put one value through three series. The geometric means of its
    // neighbours are 19348 in E96, 18974 in E24 and 19900 in E12, so 19282.8 goes down, up and
    // down.
    const neighbour_case cases[] = {
        {19282.8, resistor_series::e96, 19100, 19600, 19100},
        {19282.8, resistor_series::e24, 18000, 20000, 20000},
        {19282.8, resistor_series::e12, 18000, 22000, 18000},
        {4700, resistor_series::e24, 4700, 4700, 4700},   // a member is its own neighbour
        {9.9e5, resistor_series::e96, 976000, 1e6, 1e6},  // across the decade
        {1.005e3, resistor_series::e96, 1000, 1020, 1000},
        {0.997, resistor_series::e48, 0.953, 1.0, 1.0},
        {150.5, resistor_series::e12, 150, 180, 150},
    };
    for (const neighbour_case &c : cases) {
        const series t = resistor_table(c.s);
        const neighbours n = neighbours_of(c.v, t);
        EXPECT_DOUBLE_EQ(n.lower, c.lower) << c.v;
        EXPECT_DOUBLE_EQ(n.upper, c.upper) << c.v;
        EXPECT_DOUBLE_EQ(nearest_member(c.v, t), c.nearest) << c.v;
    }
    // The same search serves the capacitor series, here in the nano decade.
    const neighbours c = neighbours_of(5.04e-9, preferred_series(_e6));
    EXPECT_DOUBLE_EQ(c.lower, 4.7e-9);
    EXPECT_DOUBLE_EQ(c.upper, 6.8e-9);
    // Members from 1 ohm up are exact decimal values, as a netlist prints them.
    EXPECT_EQ(neighbours_of(16213, resistor_table(resistor_series::e96)).lower, 16200.0);
    // Compared with plain equality, where the table above allows a few units in the last place:
    // 976000 must come out with no scaling error.
    EXPECT_EQ(neighbours_of(1.0e6 * 0.99, resistor_table(resistor_series::e96)).lower, 976000.0);
}

}  // namespace
