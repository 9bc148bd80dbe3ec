#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Design_command.h"
#include "../Calcs/engine_support.h"

using namespace engine_test;

namespace {

// Discrete syntheses over every class, odd and even orders, the three shapes
// and sampling frequencies from 2.5 to 1000 times the design frequency.
const controls syntheses[] = {
    {"Low-pass", "Butterworth", "Discrete", "1000", "48000", "5", "1", "3"},
    {"Low-pass", "Butterworth", "Discrete", "1", "2.5", "4", "1", "3"},
    {"Low-pass", "Bessel", "Discrete", "1e6", "1e7", "3", "1", "3"},
    {"Low-pass", "Bessel", "Discrete", "1000", "1e6", "6", "1", "3"},
    {"Low-pass", "Chebyshev", "Discrete", "1000", "4000", "5", "1", "3"},
    {"Low-pass", "Chebyshev", "Discrete", "1", "1000", "4", "0.5", "3"},
    {"High-pass", "Butterworth", "Discrete", "1000", "2500", "3", "1", "3"},
    {"High-pass", "Bessel", "Discrete", "1e6", "4.8e7", "4", "1", "3"},
    {"High-pass", "Chebyshev", "Discrete", "1000", "10000", "3", "1", "3"},
    {"High-pass", "Chebyshev", "Discrete", "1000", "2500", "3", "1", "3"},
    {"High-pass", "Bessel", "Discrete", "1000", "1e6", "5", "1", "3"},
    {"Band-pass", "Butterworth", "Discrete", "1000", "10000", "2", "1", "200"},
    {"Band-pass", "Chebyshev", "Discrete", "1e6", "1e9", "3", "0.5", "1e5"},
    {"Band-pass", "Bessel", "Discrete", "1000", "48000", "4", "1", "300"},
    {"Band-pass", "Butterworth", "Discrete", "1000", "48000", "4", "1", "100"},
};

std::string fixture_path(std::size_t i) {
    return std::string(TARNWICK_SOURCE_DIR) + "/tests/Digital/synthesis/" + std::to_string(i) + ".txt";
}

// Standard output of "Synth" on a fresh record, then "./out.c".
std::string synthesis_output(const controls &c) {
    std::remove("./out.c");
    TFilter f = pristine();
    std::string out = captured([&] { EXPECT_EQ(design_command(f, "Syn\n", c).refusal, ""); });
    return out + "----- ./out.c -----\n" + read("./out.c");
}

}  // namespace

// The standard output and "./out.c" of the Discrete synthesis as they were
// before the digital filter came: other tools read them.
TEST(DiscreteSynthesis, OutputAndDifferenceEquationsAsBefore) {
    for (std::size_t i = 0; i < std::size(syntheses); i++) {
        SCOPED_TRACE(fixture_path(i));
        const std::string expected = read(fixture_path(i));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(synthesis_output(syntheses[i]), expected);
    }
}

// Run by hand, once, on the program before the digital filter:
//   engine_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteFixtures'
TEST(DiscreteSynthesis, DISABLED_WriteFixtures) {
    for (std::size_t i = 0; i < std::size(syntheses); i++) write(fixture_path(i), synthesis_output(syntheses[i]));
}
