/*
 * Turns each analog pair, and the lag of an odd order, into a digital section, then measures the
 * finished sections at a reference frequency to find the input gain. The sections must therefore
 * be complete before the gain is computed. Everything is built in a local cascade that is copied
 * out only on success.
 */
#include "Digital_design.h"

#include <cmath>
#include <complex>

#include "Bilinear_sections.h"
#include "Constants.h"
#include "Digital_response.h"
#include "Messages.h"
#include "Number_format.h"

// The section array is indexed without a bounds check below; this equality keeps the index inside
// it as long as the order is at most max_poles.
static_assert(max_sections == (max_poles + 1) / 2, "a section for every pair and the lag");

namespace {

std::string refused(const char *message, double fc, double fs) {
    return std::string(message) + "Here fc = " + general(fc) + " and fs = " + general(fs) + "\n";
}

bool finite(const digital_section &s) {
    return std::isfinite(s.a1) && std::isfinite(s.a2) && std::isfinite(s.b0) &&
           std::isfinite(s.b1) && std::isfinite(s.b2);
}

// Sum of the coefficients at z^-1 = 1 or -1 in long double, where the sum
// of three doubles below 4 is exact: far below fs, 1 + a1 + a2 is a few
// units of the last place of a1 in double.
long double section_gain_at(const digital_section &s, long double zi) {
    // Horner form in z^-1: zi = 1 gives b0 + b1 + b2, and zi = -1 gives b0 - b1 + b2.
    const long double num = s.b0 + zi * (s.b1 + zi * (long double)s.b2);
    const long double den = 1.0L + zi * (s.a1 + zi * (long double)s.a2);
    return num / den;
}

}  // namespace

std::string digital_design(const TFilter &f, digital_cascade &out) {
    digital_cascade c{};
    c.fclass = f.fclass;
    c.samplingfreq = f.samplingfreq;
    const double fs = f.samplingfreq;
    const bool lag = f.poles % 2 == 1 && f.fclass != Bandpass;
    const unsigned pairs = f.poles / 2;
    for (unsigned i = 0; i < pairs + (lag ? 1 : 0); i++) {
        digital_section &s = c.section[i];
        // A pair's T is 1/w0; the lag's tau is 1/Re(p), negative.
        const double fc = i < pairs ? 1 / (f.st[i].T * two_pi) : 1 / (std::fabs(f.tau) * two_pi);
        // Written as a negation so that a NaN is refused as well. With fs = 8000, an fc of 3999
        // passes and 4000 does not.
        if (!(fc < fs / 2)) return refused(messages::digital_above_half_sampling, fc, fs);
        const double Omega = prewarped(fc, fs);
        const bool known = i < pairs ? bilinear_pair(f.fclass, Omega, f.st[i].q, s)
                                     : bilinear_lag(f.fclass, Omega, s);
        if (!known) return messages::digital_unknown_class;
        if (!finite(s)) return refused(messages::digital_overflow, fc, fs);
        s.fc = fc;
        c.count = i + 1;
    }

    long double h = 1;
    switch (c.fclass) {
    case Lowpass:
        c.reference_frequency = 0;
        for (unsigned i = 0; i < c.count; i++) h *= section_gain_at(c.section[i], 1);
        break;
    case Highpass:
        c.reference_frequency = fs / 2;
        for (unsigned i = 0; i < c.count; i++) h *= section_gain_at(c.section[i], -1);
        break;
    default:
        // The gain is still 0 from the initialisation; 1 makes h the magnitude of the sections
        // alone.
        c.gain = 1;
        c.reference_frequency = band_peak_frequency(c);
        h = std::abs(digital_response(c, c.reference_frequency));
        break;
    }
    // The gain is the reciprocal of the magnitude, so h = -4 gives 0.25. An h of 0 gives infinity
    // and an infinite h gives 0, and the test below refuses both.
    c.gain = static_cast<double>(1 / std::fabs(h));
    if (!std::isfinite(c.gain) || c.gain == 0) return refused(messages::digital_overflow, c.section[0].fc, fs);
    out = c;
    return "";
}
