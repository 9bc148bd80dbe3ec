#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Calcs.h"
#include "Digital_warnings.h"
#include "digital_support.h"

using namespace engine_test;

namespace {

digital_cascade cascade_for(const design &d, double fs) { return digital_test::cascade_of(digital_test::designed(d, fs)); }

bool mentions(const std::vector<std::string> &lines, const std::string &part) {
    for (const std::string &l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

digital_section pair(double a1, double a2) {
    digital_section s{};
    s.order = 2;
    s.a1 = a1;
    s.a2 = a2;
    s.b0 = 1;
    return s;
}

}  // namespace

TEST(DigitalWarnings, PolesNearTheCircleAndSectionsNearHalfTheSamplingFrequency) {
    struct {
        design d;
        double fs;
        std::vector<std::string> present, absent;
    } rows[] = {
        // 1 - |z| = pi fc / (q fs) for a pair far below fs: 3.8e-4 for the
        // sharpest pair of a 1 dB Chebyshev of order 6 at 1000 times.
        {{Lowpass, Chebyshev, 6, 1000, 0, 1}, 1e6,
         {"Section 0: a pole lies 0.000378"}, {"Section 1: a pole", "prewarping"}},
        {{Lowpass, Butterworth, 5, 1000}, 48000, {"Fixed point: coefficients need"},
         {"unit circle (", "prewarping"}},
        // Sections at 1000.5 Hz, above 0.45 of 2100 Hz = 945 Hz.
        {{Lowpass, Butterworth, 4, 1000}, 2100,
         {"Section 0: its frequency 1000.", "Section 1: its frequency 1000.",
          "0.45 of the sampling frequency"},
         {"unit circle ("}},
        {{Bandpass, Butterworth, 2, 1000, 100}, 2500, {}, {"Section 0: its", "Section 1: its"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.d.fclass << " " << r.d.poles << " at fs " << r.fs);
        const std::vector<std::string> lines = digital_warnings(cascade_for(r.d, r.fs));
        for (const std::string &p : r.present) EXPECT_TRUE(mentions(lines, p)) << p;
        for (const std::string &a : r.absent) EXPECT_FALSE(mentions(lines, a)) << a;
        EXPECT_NE(lines.back().find("Fixed point:"), std::string::npos);
    }
}

// Rounded to F fraction bits, a1 = -1.99, a2 = 0.995 (1 + a2 - |a1| = 0.005):
// F = 7 gives -255/128 and 127/128, on the edge of the triangle; F = 8 gives
// -509/256 and 255/256, inside, and so does every longer word: 2 + 8 bits.
TEST(DigitalWarnings, WordLengthKeepsEveryPoleInside) {
    struct {
        std::vector<digital_section> sections;
        int bits;
    } rows[] = {
        {{pair(-1.99, 0.995)}, 10},
        {{pair(0, 0)}, 2},
        {{pair(0.5, 0.0), pair(-1.99, 0.995)}, 10},
        {{pair(-1.0, 1.0)}, 0},   // poles on the circle already
    };
    for (const auto &r : rows) {
        digital_cascade c{};
        c.samplingfreq = 1;
        c.count = static_cast<unsigned>(r.sections.size());
        for (unsigned i = 0; i < c.count; i++) c.section[i] = r.sections[i];
        EXPECT_EQ(coefficient_word_length(c), r.bits);
    }
    EXPECT_NE(digital_warnings(cascade_for({Lowpass, Butterworth, 5, 1000}, 48000)).back().find(
                  "(sign, 1 integer bit, "),
              std::string::npos);
}
