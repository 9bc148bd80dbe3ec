#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "digital/Digital_warnings.h"
#include "io/Messages.h"
#include "digital_support.h"

using namespace engine_test;

namespace {

bool mentions(const std::vector<std::string> &lines, const std::string &part) {
    for (const std::string &l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::vector<std::string> warnings_for(const design &d, double fs) {
    const TFilter f = digital_test::designed(d, fs);
    return digital_warnings(f, digital_test::cascade_of(f));
}

}  // namespace

TEST(DigitalWarnings, PolesNearTheCircleAndSamplingTooLowForTheShape) {
    struct {
        design d;
        double fs;
        std::vector<std::string> present, absent;
    } rows[] = {
        // 1 - |z| = pi fc / (q fs) for a pair far below fs: 3.8e-4 for the
        // sharpest pair of a 1 dB Chebyshev of order 6 at 1000 times.
        {{Lowpass, Chebyshev, 6, 1000, 0, 1}, 1e6,
         {"Section 0: a pole lies 0.000378"}, {"Section 1: a pole", messages::sampling_too_low_for_shape}},
        {{Lowpass, Butterworth, 5, 1000}, 48000, {"Fixed point: coefficients need"},
         {"unit circle (", messages::sampling_too_low_for_shape}},
        // A departure of 0.66 dB, within the ripple; then beyond the
        // tolerance, the same shape with a tenth of the ripple, and
        // departures of 1.26 and 1.29 dB.
        {{Lowpass, Chebyshev, 7, 1629.489, 0, 1.89}, 9590.823, {}, {messages::sampling_too_low_for_shape}},
        {{Lowpass, Chebyshev, 7, 1629.489, 0, 0.189}, 9590.823, {messages::sampling_too_low_for_shape, "(more than 0.189 dB)"}, {}},
        {{Highpass, Bessel, 3, 43.081}, 134.91, {messages::sampling_too_low_for_shape + std::string("1.26365 dB"), "(more than 0.1 dB)"}, {}},
        {{Bandpass, Butterworth, 2, 1000, 600}, 3000, {messages::sampling_too_low_for_shape + std::string("1.28969 dB")}, {}},
        {{Bandpass, Butterworth, 2, 1000, 100}, 20000, {}, {messages::sampling_too_low_for_shape}},
        // With notches (the record's 40 dB stop band): an elliptic's departure
        // is measured against its ripple, and the stages' notches are in the
        // analog design it is measured against.
        {{Lowpass, Elliptic, 5, 1000, 0, 0.5}, 3000, {messages::sampling_too_low_for_shape, "(more than 0.5 dB)"}, {}},
        {{Lowpass, Elliptic, 5, 1000, 0, 0.5}, 10000, {}, {messages::sampling_too_low_for_shape}},
        {{Bandstop, InverseChebyshev, 4, 1000, 200}, 2500, {messages::sampling_too_low_for_shape, "(more than 0.1 dB)"}, {}},
        // A notch numerator b0 (1 - 2 cos(theta) z^-1 + z^-2) with b0 above 1
        // and theta near 0: its b1 out of the format's range.
        {{Bandstop, InverseChebyshev, 4, 1000, 200}, 20000, {"cannot hold section ", "'s b1 = -2.", "outside [-2, 2)"},
         {messages::sampling_too_low_for_shape, messages::no_word_length}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.d.fclass << " " << r.d.poles << " at fs " << r.fs);
        const std::vector<std::string> lines = warnings_for(r.d, r.fs);
        for (const std::string &p : r.present) EXPECT_TRUE(mentions(lines, p)) << p;
        for (const std::string &a : r.absent) EXPECT_FALSE(mentions(lines, a)) << a;
        EXPECT_NE(lines.back().find("Fixed point:"), std::string::npos);
    }
}

namespace {

// The cascade's magnitude with every coefficient rounded to `fraction`
// bits, or -1 when a rounded denominator has a pole on or outside the unit
// circle (the stability triangle |a2| < 1, |a1| < 1 + a2).
long double quantised_magnitude(const digital_cascade &c, int fraction, long double hz) {
    auto q = [&](double v) { return std::ldexp(std::nearbyint(std::ldexp(v, fraction)), -fraction); };
    const long double w = 2 * 3.14159265358979323846264338327950288L * hz / c.samplingfreq;
    const std::complex<long double> zi(std::cos(w), -std::sin(w));
    std::complex<long double> h = c.gain;
    for (unsigned i = 0; i < c.count; i++) {
        const digital_section &s = c.section[i];
        const long double a1 = q(s.a1), a2 = q(s.a2);
        if (!(std::fabs(a2) < 1 && std::fabs(a1) < 1 + a2)) return -1;
        h *= ((long double)q(s.b0) + zi * ((long double)q(s.b1) + zi * (long double)q(s.b2))) / (1.0L + zi * (a1 + zi * a2));
    }
    return std::abs(h);
}

// Whether the rounded cascade stays within 0.1 dB of the exact one from 0
// to the design frequency, on a grid of its own.
bool holds_at(const digital_cascade &c, int fraction, double fc) {
    for (int i = 0; i <= 3000; i++) {
        const long double hz = fc * i / 3000, exact = quantised_magnitude(c, 60, hz);
        const long double m = quantised_magnitude(c, fraction, hz);
        if (!(m > 0) || !(std::fabs(20 * std::log10(m / exact)) <= 0.1L)) return false;
    }
    return true;
}

}  // namespace

// A 1 dB Chebyshev low-pass of order 4 at 1 kHz sampled at 48 kHz: its poles
// stay inside the circle from 9 bits on, but at 7 fraction bits every b
// coefficient of its lower pair rounds to 0 and the filter puts out nothing. The word the
// hint names keeps the magnitude within 0.1 dB over the pass band and the
// poles inside; one bit fewer does not.
TEST(DigitalWarnings, WordLengthFromTheQuantisedFiltersResponse) {
    const TFilter f = digital_test::designed({Lowpass, Chebyshev, 4, 1000, 0, 1}, 48000);
    const digital_cascade c = digital_test::cascade_of(f);
    const digital_section &low = c.section[1];
    for (double b : {low.b0, low.b1, low.b2}) EXPECT_EQ(std::nearbyint(std::ldexp(b, 7)), 0.0) << b;
    EXPECT_EQ(quantised_magnitude(c, 7, 0), 0.0L);

    const int bits = coefficient_word_length(c);
    EXPECT_TRUE(holds_at(c, bits - fixed_point_integer_bits, f.frequency)) << bits;
    EXPECT_FALSE(holds_at(c, bits - fixed_point_integer_bits - 1, f.frequency)) << bits;
    const std::vector<std::string> lines = digital_warnings(f, c);
    EXPECT_EQ(lines.back(), "Fixed point: coefficients need " + std::to_string(bits) + " bits (sign, 1 integer bit, " +
                                std::to_string(bits - fixed_point_integer_bits) +
                                " fraction bits) for every pole inside the unit circle and a magnitude within 0.1 dB "
                                "of this one over the pass band.");
}

// No word at all where even a double's rounding leaves a pole on the circle.
TEST(DigitalWarnings, NoWordLengthForPolesOnTheCircle) {
    digital_cascade c{};
    c.samplingfreq = 1000;
    c.gain = 1;
    c.pass_high = 100;
    c.count = 1;
    c.section[0] = {2, 1, -1.0, 1.0, 1, 0, 0, 1, 100};
    EXPECT_EQ(coefficient_word_length(c), 0);
}
