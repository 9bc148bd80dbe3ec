#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/Design_command.h"
#include "digital/Digital_design.h"
#include "digital/Digital_response.h"
#include "digital/Filter_header.h"
#include "io/Messages.h"
#include "../engine/engine_support.h"
#include "c_program.h"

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
    return std::string(TARNWICK_SOURCE_DIR) + "/tests/digital/synthesis/" + std::to_string(i) + ".txt";
}

// Standard output of "Synth" on a fresh record, then "./out.c".
std::string synthesis_output(const controls &c, TFilter &f) {
    std::remove("./out.c");
    f = pristine();
    std::string out = captured([&] { EXPECT_EQ(design_command(f, "Syn\n", c).refusal, ""); });
    return out + "----- ./out.c -----\n" + read("./out.c");
}

std::string synthesis_output(const controls &c) {
    TFilter f;
    return synthesis_output(c, f);
}

command_outcome run(TFilter &f, const char *dstring, const controls &c) {
    command_outcome out;
    captured([&] { out = design_command(f, dstring, c); });
    return out;
}

}  // namespace

// The standard output and "./out.c" of the Discrete synthesis as they were
// before the digital filter came: other tools read them. Beside them,
// "./filter.h" with the record's cascade, the same at every run.
TEST(DiscreteSynthesis, OutputAndDifferenceEquationsAsBeforeAndTheHeaderBeside) {
    for (std::size_t i = 0; i < std::size(syntheses); i++) {
        SCOPED_TRACE(fixture_path(i));
        const std::string expected = read(fixture_path(i));
        ASSERT_FALSE(expected.empty());
        std::remove("./filter.h");
        TFilter f;
        EXPECT_EQ(synthesis_output(syntheses[i], f), expected);
        const std::string header = read("./filter.h");
        ASSERT_GT(f.digital.count, 0u);
        EXPECT_EQ(header, filter_header(f, f.digital));
        synthesis_output(syntheses[i]);
        EXPECT_EQ(read("./filter.h"), header);
    }
}

// A design whose band reaches half the sampling frequency is refused before
// the engine prints anything; so, as before, is a stage at or above it
// (a fourth-order Butterworth's stages sit at 1000.61 Hz). Either leaves
// the record and every file as they were.
TEST(DiscreteSynthesis, BandOrStageReachingHalfTheSamplingFrequencyIsRefused) {
    struct {
        const char *fs, *bandwidth, *type;
        std::string refusal;   // the whole of standard output
    } rows[] = {
        {"2000", "3", "Low-pass",
         std::string(messages::band_above_half_sampling) + "Here the band ends at 1000 Hz and fs = 2000 Hz\n"},
        // Edges 854.3 and 1170.6 Hz: accepted before.
        {"2300", "316.3", "Band-pass",
         std::string(messages::band_above_half_sampling) + "Here the band ends at 1170.58 Hz and fs = 2300 Hz\n"},
        {"2000.9", "3", "Low-pass", ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.fs);
        TFilter f = pristine();
        ASSERT_EQ(run(f, "Syn\n", syntheses[0]).refusal, "");
        const std::string header = read("./filter.h"), out_c = read("./out.c"), bode = read("./bode.csv");
        const TFilter before = f;
        controls bad = syntheses[0];
        bad.type = r.type;
        bad.samplingfreq = r.fs;
        bad.bandwidth = r.bandwidth;
        command_outcome out;
        const std::string printed = captured([&] { out = design_command(f, "Syn\n", bad); });
        if (r.refusal.empty()) {
            EXPECT_EQ(out.refusal.rfind(messages::above_half_sampling, 0), 0u) << out.refusal;
        } else {
            EXPECT_EQ(out.refusal, r.refusal);
            EXPECT_EQ(printed, r.refusal);
        }
        EXPECT_EQ(out.digital_notes, "");
        EXPECT_EQ(read("./filter.h"), header);
        EXPECT_EQ(read("./out.c"), out_c);
        EXPECT_EQ(read("./bode.csv"), bode);
        expect_same_record(f, before);
    }
}

// The plots draw the record's cascade only while it is the one "./filter.h"
// holds: the next command keeps it for the same design and drops it for
// another sampling frequency or circuit.
TEST(DiscreteSynthesis, CascadeStaysWhileTheDesignDoes) {
    struct {
        const char *what;
        controls next;
        bool kept;
    } rows[] = {
        {"the same design", syntheses[0], true},
        {"another sampling frequency", {"Low-pass", "Butterworth", "Discrete", "1000", "44100", "5", "1", "3"}, false},
        {"another circuit", {"Low-pass", "Butterworth", "Sallen and Key", "1000", "48000", "5", "1", "3"}, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        TFilter f = pristine();
        ASSERT_EQ(run(f, "Syn\n", syntheses[0]).refusal, "");
        const digital_cascade synthesised = f.digital;
        EXPECT_EQ(run(f, "F-d\n", r.next).refusal, "");
        EXPECT_EQ(f.digital.count, r.kept ? synthesised.count : 0u);
    }
}

// Done when: a fifth-order Butterworth low-pass at 1 kHz sampled at 48 kHz
// writes "./filter.h"; a C program includes it, compiles without a warning,
// filters a stepped sine sweep and measures the magnitude the program draws
// (the drawn pixels: the plot tests).
TEST(DiscreteSynthesis, SineSweepThroughTheWrittenHeaderGetsTheDrawnMagnitude) {
    TFilter f = pristine();
    ASSERT_EQ(run(f, "Syn\n", syntheses[0]).refusal, "");
    const std::vector<int> cycles = {1, 20, 50, 90, 100, 110, 150, 200, 400, 1000, 2000, 2399};   // of 10 Hz
    const c_program::result r = c_program::build_and_run(
        {{"filter.h", read("./filter.h")}, {"sweep.c", c_program::sweep_program(cycles, 4800, 9600)}});
    ASSERT_TRUE(r.built) << r.diagnostics;
    EXPECT_EQ(r.diagnostics, "");
    ASSERT_EQ(r.numbers.size(), cycles.size());
    for (std::size_t i = 0; i < cycles.size(); i++) {
        const double drawn = digital_magnitude(f.digital, 10.0 * cycles[i]);
        EXPECT_NEAR(r.numbers[i], drawn, 1e-9 * drawn + 1e-14) << 10 * cycles[i] << " Hz";
    }
    EXPECT_EQ(read("./out.c"), "y0 = -a01*y0[1] - a02*y0[2] + b00*x0[0] + b01*x0[1] + b02*x0[2];\n"
                               "y1 = -a11*y1[1] - a12*y1[2] + b10*x1[0] + b11*x1[1] + b12*x1[2];\n");
}

// Run by hand, once, on the program before the digital filter:
//   engine_tests --gtest_also_run_disabled_tests --gtest_filter='*WriteFixtures'
TEST(DiscreteSynthesis, DISABLED_WriteFixtures) {
    for (std::size_t i = 0; i < std::size(syntheses); i++) write(fixture_path(i), synthesis_output(syntheses[i]));
}
