#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <string>
#include <vector>

#include "Calcs.h"
#include "Digital_response.h"
#include "Filter_header.h"
#include "c_program.h"
#include "digital_support.h"

using namespace engine_test;

using digital_test::cascade_of;
using digital_test::designed;

TEST(FilterHeader, DescribesTheDesignTheSameWayEveryTime) {
    const TFilter f = designed({Bandpass, Chebyshev, 3, 1000, 100, 0.5}, 48000);
    const digital_cascade c = cascade_of(f);
    const std::string h = filter_header(f, c);
    for (const char *line : {"/* filter.h: a digital filter designed with tarnwick 2.2.\n",
                             " * Design:     Band-pass, Chebyshev, order 3\n", " * Ripple:     0.5 dB\n",
                             " * Frequency:  1000 Hz (centre)\n", " * Bandwidth:  100 Hz\n",
                             " * Sampling:   48000 Hz\n", " * Sections:   3, by the bilinear transform",
                             " * Gain:       1 at the band's peak, ", "#define TARNWICK_FILTER_SECTIONS 3\n"})
        EXPECT_NE(h.find(line), std::string::npos) << line;
    EXPECT_EQ(filter_header(f, c), h);

    // The user's locale changes no byte.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        std::locale::global(std::locale("de_DE.UTF-8"));
        EXPECT_EQ(filter_header(f, c), h);
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
}

// A fifth-order Butterworth low-pass at 1 kHz sampled at 48 kHz, run by a C
// program on a stepped sine sweep: the amplitude in each sweep's DFT bin, an
// exact number of periods long after the transient has died, is the
// magnitude the program draws.
TEST(FilterHeader, SineSweepGetsTheDrawnMagnitude) {
    const TFilter f = designed({Lowpass, Butterworth, 5, 1000}, 48000);
    const digital_cascade c = cascade_of(f);
    const int bins[] = {1, 20, 50, 90, 100, 110, 150, 200, 400, 1000, 2000, 2399};   // of 10 Hz
    std::string list;
    for (int k : bins) list += std::to_string(k) + ", ";
    const std::string sweep =
        "#include <math.h>\n"
        "#include <stdio.h>\n"
        "#include \"filter.h\"\n"
        "#define PERIOD 4800   /* samples: 10 Hz bins at 48 kHz */\n"
        "#define SETTLE 9600\n"
        "int main(void)\n"
        "{\n"
        "    static const int bins[] = {" + list + "};\n"
        "    const double pi = 3.14159265358979323846;\n"
        "    unsigned b;\n"
        "    for (b = 0; b < sizeof bins / sizeof bins[0]; b++) {\n"
        "        tarnwick_filter f;\n"
        "        double re = 0, im = 0;\n"
        "        int n;\n"
        "        tarnwick_filter_init(&f);\n"
        "        for (n = 0; n < SETTLE + PERIOD; n++) {\n"
        "            const double w = 2 * pi * bins[b] * (n % PERIOD) / PERIOD;\n"
        "            const double y = tarnwick_filter_step(&f, sin(w));\n"
        "            if (n >= SETTLE) {\n"
        "                re += y * cos(w);\n"
        "                im += y * sin(w);\n"
        "            }\n"
        "        }\n"
        "        printf(\"%.17g\\n\", 2 * sqrt(re * re + im * im) / PERIOD);\n"
        "    }\n"
        "    return 0;\n"
        "}\n";
    const c_program::result r = c_program::build_and_run({{"filter.h", filter_header(f, c)}, {"sweep.c", sweep}});
    ASSERT_TRUE(r.built) << r.diagnostics;
    EXPECT_EQ(r.diagnostics, "");
    ASSERT_EQ(r.numbers.size(), std::size(bins));
    for (std::size_t i = 0; i < std::size(bins); i++) {
        const double drawn = digital_magnitude(c, 10.0 * bins[i]);
        EXPECT_NEAR(r.numbers[i], drawn, 1e-9 * drawn + 1e-14) << 10 * bins[i] << " Hz";
    }
}

// No filter where a section cannot be sampled: a pair at or above half the
// sampling frequency, as the synthesis refuses it, and the lag of an odd
// order, which the synthesis does not look at (a 1 dB Chebyshev high-pass's
// lag sits near twice its frequency).
TEST(FilterHeader, NoFilterForASectionAtOrAboveHalfTheSamplingFrequency) {
    struct {
        design d;
        double fs;
        const char *section, *fs_text;
        bool synthesised;
    } rows[] = {
        {{Lowpass, Butterworth, 4, 1000}, 2000, "No digital filter: section 0 at 1000.", " 2000 Hz.\n", false},
        {{Highpass, Chebyshev, 3, 1000, 0, 1}, 2500, "No digital filter: section 1 at 2", " 2500 Hz.\n", true},
    };
    for (const auto &r : rows) {
        TFilter f = designed(r.d, r.fs);
        digital_cascade c{};
        c.count = 7;
        const std::string refusal = digital_design(f, c);
        EXPECT_EQ(refusal.rfind(r.section, 0), 0u) << refusal;
        EXPECT_NE(refusal.find("is not below half the sampling frequency"), std::string::npos) << refusal;
        EXPECT_EQ(refusal.substr(refusal.size() - std::strlen(r.fs_text)), r.fs_text);
        EXPECT_EQ(c.count, 7u);
        std::string synthesis;
        captured([&] { synthesis = f.bilinear(); });
        EXPECT_EQ(synthesis.empty(), r.synthesised);
    }
}
