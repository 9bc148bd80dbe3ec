/*
 * Compares generated filter headers and refusals as plain text, with no C compiler involved. Each
 * design is made into a record by designed() and into sections by cascade_of(), and
 * filter_header() turns the two into the text searched here. The second test goes to
 * digital_design() directly with bands that reach half the sampling frequency, and checks both the
 * message and the untouched output.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "digital/Digital_response.h"
#include "digital/Filter_header.h"
#include "io/Messages.h"
#include "c_program.h"
#include "digital_support.h"

using namespace engine_test;

using digital_test::cascade_of;
using digital_test::designed;

TEST(FilterHeader, DescribesTheDesignTheSameWayEveryTime) {
    // A band-stop's every section has its notch; the stop band is the record's 40 dB.
    const TFilter stop = designed({Bandstop, Elliptic, 3, 1000, 300, 0.5}, 8000);
    const std::string s = filter_header(stop, cascade_of(stop));
    for (const char *line : {" * Design:     Band-stop, Elliptic, order 3\n", " * Ripple:     0.5 dB\n",
                             " * Stop band:  40 dB down\n", " * Frequency:  1000 Hz (centre)\n",
                             " * Bandwidth:  300 Hz\n",
                             " * Sections:   3, by the bilinear transform of the design prewarped at its band's edges\n",
                             " * Gain:       1 at 0 Hz\n"})
        EXPECT_NE(s.find(line), std::string::npos) << line;
    for (const char *row : {"    /* 0: ", "    /* 1: ", "    /* 2: "}) {
        // Each section's coefficients follow a comment with its index, and the search below is cut
        // at the end of that row. A notch named in another section's row therefore cannot satisfy
        // the check.
        const std::size_t at = s.find(row);
        ASSERT_NE(at, std::string::npos) << row;
        EXPECT_NE(s.substr(at, s.find('\n', at) - at).find(", notch at "), std::string::npos) << row;
    }

    const TFilter f = designed({Bandpass, Chebyshev, 3, 1000, 100, 0.5}, 48000);
    const digital_cascade c = cascade_of(f);
    const std::string h = filter_header(f, c);
    for (const char *line : {"/* filter.h: a digital filter designed with tarnwick 2.2.\n",
                             " * Design:     Band-pass, Chebyshev, order 3\n", " * Ripple:     0.5 dB\n",
                             " * Frequency:  1000 Hz (centre)\n", " * Bandwidth:  100 Hz\n",
                             " * Sampling:   48000 Hz\n", " * Sections:   3, by the bilinear transform",
                             " * Gain:       1 at the band's peak, ", "#define TARNWICK_FILTER_SECTIONS 3\n"})
        EXPECT_NE(h.find(line), std::string::npos) << line;
    // A Chebyshev band-pass has no zeros on the imaginary axis, so neither line may appear.
    EXPECT_EQ(h.find("notch"), std::string::npos);
    EXPECT_EQ(h.find("Stop band"), std::string::npos);
    EXPECT_EQ(filter_header(f, c), h);

    // The user's locale changes no byte.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        // The named std::locale throws where the system lacks it, so the setlocale call above
        // decides first. The check below must not leave the test early, as later tests in the
        // process need the classic locale back.
        std::locale::global(std::locale("de_DE.UTF-8"));
        EXPECT_EQ(filter_header(f, c), h);
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
}

// No filter for a design whose band reaches half the sampling frequency,
// whatever its sections: a pair at or above fs/2 as the synthesis refuses
// it, a band-pass's or band-stop's upper edge, fc = fs/2 itself.
TEST(FilterHeader, NoFilterForABandReachingHalfTheSamplingFrequency) {
    struct {
        design d;
        double fs;
        const char *here;
    } rows[] = {
        {{Lowpass, Butterworth, 4, 1000}, 2000, "Here the band ends at 1000 Hz and fs = 2000 Hz\n"},
        {{Highpass, Chebyshev, 3, 1000, 0, 1}, 1999.9, "Here the band ends at 1000 Hz and fs = 1999.9 Hz\n"},
        // Edges 861.2 and 1161.2 Hz.
        {{Bandpass, Butterworth, 2, 1000, 300}, 2300, "Here the band ends at 1161.19 Hz and fs = 2300 Hz\n"},
        {{Bandstop, Butterworth, 2, 1000, 300}, 2300, "Here the band ends at 1161.19 Hz and fs = 2300 Hz\n"},
    };
    for (const auto &r : rows) {
        // For the band rows the centre of 1000 Hz lies below fs/2 = 1150 Hz; only the upper edge,
        // 150 + sqrt(150^2 + 1000^2) = 1161.19 Hz, is beyond it.
        TFilter f = designed(r.d, r.fs);
        digital_cascade c{};
        // An arbitrary mark: a refusal must leave the caller's cascade as it was, so 7 has to
        // survive.
        c.count = 7;
        EXPECT_EQ(digital_design(f, c), std::string(messages::band_above_half_sampling) + r.here);
        EXPECT_EQ(c.count, 7u);
    }
}
