#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <string>
#include <vector>

#include "Calcs.h"
#include "Digital_response.h"
#include "Filter_header.h"
#include "Messages.h"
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

// No filter where a section cannot be sampled: a pair at or above half the
// sampling frequency, as the synthesis refuses it, and the lag of an odd
// order, which the synthesis does not look at (a 1 dB Chebyshev high-pass's
// lag sits near twice its frequency).
TEST(FilterHeader, NoFilterForASectionAtOrAboveHalfTheSamplingFrequency) {
    struct {
        design d;
        double fs;
        const char *here;   // the section's frequency as the general format prints it
        bool synthesised;
    } rows[] = {
        {{Lowpass, Butterworth, 4, 1000}, 2000, "Here fc = 1000.61 and fs = 2000\n", false},
        {{Highpass, Chebyshev, 3, 1000, 0, 1}, 2500, "Here fc = 2214.74 and fs = 2500\n", true},
    };
    for (const auto &r : rows) {
        TFilter f = designed(r.d, r.fs);
        digital_cascade c{};
        c.count = 7;
        EXPECT_EQ(digital_design(f, c), std::string(messages::digital_above_half_sampling) + r.here);
        EXPECT_EQ(c.count, 7u);
        std::string synthesis;
        captured([&] { synthesis = f.bilinear(); });
        EXPECT_EQ(synthesis.empty(), r.synthesised);
    }
}
