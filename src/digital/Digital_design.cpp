#include "digital/Digital_design.h"

#include <cmath>
#include <complex>

#include "digital/Bilinear_sections.h"
#include "io/Constants.h"
#include "digital/Digital_response.h"
#include "io/Messages.h"
#include "io/Number_format.h"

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
    const long double num = s.b0 + zi * (s.b1 + zi * (long double)s.b2);
    const long double den = 1.0L + zi * (s.a1 + zi * (long double)s.a2);
    return num / den;
}

// A pair of the analog design, T = 1/w0, as its pole with a positive
// imaginary part, in units of 2 fs rad/s (those of s = (1 - z^-1)/(1 + z^-1)).
std::complex<double> pair_pole(double T, double q, double fs) {
    const double w0 = 1 / (T * 2 * fs);
    return w0 * std::complex<double>(-1 / (2 * q), std::sqrt(std::fmax(0.0, 1 - 1 / (4 * q * q))));
}

// The analog pair that the bilinear transform maps onto the design's band
// with prewarped edges: the band-pass transformation s -> (s^2 + w0^2)/(B s)
// taken back to the prototype pole p, then forward with the prewarped
// centre W0 and bandwidth W: s^2 - W p s + W0^2 = 0, whose roots lie on
// either side of the real axis (their product is real and positive). A
// band-stop's s -> B s/(s^2 + w0^2) is the reciprocal: its prototype pole is
// 1/p, and the same p gives the same roots.
// W = tan(a2) - tan(a1) = sin(a2 - a1) / (cos(a1) cos(a2)), a = pi f / fs,
// keeps the digits a narrow band's difference of tangents would lose.
struct prewarped_band {
    double w0, B;   // the design's centre and bandwidth, in units of 2 fs rad/s
    double W0, W;   // the same prewarped at the band's edges
};
prewarped_band band_of(const TFilter &f, const band_edges &band) {
    const double fs = f.samplingfreq;
    const double a1 = pi * band.low / fs, a2 = pi * band.high / fs;
    return {pi * f.frequency / fs, pi * f.bandwidth / fs, std::sqrt(std::tan(a1) * std::tan(a2)),
            std::sin(pi * f.bandwidth / fs) / (std::cos(a1) * std::cos(a2))};
}

void prewarped_band_pair(const TFilter &f, unsigned i, const prewarped_band &band, double &Omega, double &q_out) {
    const std::complex<double> s = pair_pole(f.st[i].T, f.st[i].q, f.samplingfreq);
    const double w0 = band.w0, B = band.B, W0 = band.W0, W = band.W;
    const std::complex<double> p = (s * s + w0 * w0) / (B * s);
    const std::complex<double> root = std::sqrt(W * W * p * p - 4 * W0 * W0);
    const std::complex<double> a = (W * p + root) / 2.0, b = (W * p - root) / 2.0;
    const std::complex<double> upper = a.imag() >= b.imag() ? a : b;
    Omega = std::abs(upper);
    q_out = Omega / (-2 * upper.real());
}

// A notch's zero j wz moved as the poles are: at s = j wz the transformation
// gives p = j v, v = (wz^2 - w0^2)/(B wz), and s^2 - W p s + W0^2 = 0 its
// root j w with w the positive root of w^2 - W v w - W0^2, taken in the form
// without cancellation (the roots' product is -W0^2).
double prewarped_band_zero(double Tz, double fs, const prewarped_band &b) {
    const double wz = 1 / (Tz * 2 * fs);
    const double v = (wz - b.w0) * (wz + b.w0) / (b.B * wz);
    const double Wv = b.W * v, root = std::sqrt(Wv * Wv + 4 * b.W0 * b.W0);
    return Wv >= 0 ? (Wv + root) / 2 : 2 * b.W0 * b.W0 / (root - Wv);
}

bool band_class(filter_class c) { return c == Bandpass || c == Bandstop; }

}  // namespace

band_edges design_band(const TFilter &f) {
    if (band_class(f.fclass)) {
        // f1 f2 = f0^2 and f2 - f1 = B, the edges of s -> (s^2 + w0^2)/(B s)
        // and of its reciprocal, the band-stop's.
        const double half = f.bandwidth / 2, middle = std::hypot(half, f.frequency);
        return {f.frequency * (f.frequency / (middle + half)), middle + half};
    }
    return {f.frequency, f.frequency};
}

refusal digital_band_refusal(const TFilter &f) {
    const double top = design_band(f).high, fs = f.samplingfreq;
    // Written as "not below" so that a non-numeric edge or fs is refused too.
    if (top < fs / 2) return {};
    return refusal{std::string(messages::band_above_half_sampling) + "Here the band ends at " + general(top) +
                   " Hz and fs = " + general(fs) + " Hz\n"};
}

namespace {

// The sections' gain at the cascade's reference frequency, which it sets:
// 0 Hz, fs/2, or a band-pass's peak (with the cascade's gain at 1 meanwhile).
long double reference_gain(digital_cascade &c) {
    long double h = 1;
    switch (c.fclass) {
    case Lowpass:
    case Bandstop:   // its pass band's either end: 0 Hz and fs/2 both map to the prototype's 0 rad/s
        c.reference_frequency = 0;
        for (unsigned i = 0; i < c.count; i++) h *= section_gain_at(c.section[i], 1);
        break;
    case Highpass:
        c.reference_frequency = c.samplingfreq / 2;
        for (unsigned i = 0; i < c.count; i++) h *= section_gain_at(c.section[i], -1);
        break;
    default:
        c.gain = 1;
        c.reference_frequency = band_peak_frequency(c);
        h = std::abs(digital_response(c, c.reference_frequency));
        break;
    }
    return h;
}

}  // namespace

std::string digital_design(const TFilter &f, digital_cascade &out) {
    if (const refusal r = digital_band_refusal(f)) return r.message();
    digital_cascade c{};
    c.fclass = f.fclass;
    c.samplingfreq = f.samplingfreq;
    const double fs = f.samplingfreq;
    const band_edges band = design_band(f);
    c.pass_low = f.fclass == Lowpass ? 0 : band.low;
    c.pass_high = f.fclass == Highpass ? fs / 2 : band.high;
    const prewarped_band warped = band_of(f, band);
    // A low- or high-pass design scaled so that its frequency lands on itself:
    // every analog frequency times tan(pi fc/fs) / (pi fc/fs).
    const double stretch = prewarped(f.frequency, fs) / (pi * f.frequency / fs);
    const bool lag = f.poles % 2 == 1 && f.fclass != Bandpass;
    const unsigned pairs = f.poles / 2;
    for (unsigned i = 0; i < pairs + (lag ? 1 : 0); i++) {
        digital_section &s = c.section[i];
        // A pair's T is 1/w0; the lag's tau is 1/Re(p), negative.
        double Omega, q = 0, Omega_z = 0;
        const double Tz = i < pairs ? f.st[i].Tz : 0;
        if (i < pairs && band_class(f.fclass)) {
            prewarped_band_pair(f, i, warped, Omega, q);
            if (Tz > 0) Omega_z = prewarped_band_zero(Tz, fs, warped);
        } else if (i < pairs) {
            Omega = stretch / (2 * fs * f.st[i].T), q = f.st[i].q;
            if (Tz > 0) Omega_z = stretch / (2 * fs * Tz);
        } else {
            Omega = stretch / (2 * fs * std::fabs(f.tau));
        }
        bool known = true;
        if (Tz > 0) bilinear_notch(f.fclass, Omega, q, Omega_z, s);
        else known = i < pairs ? bilinear_pair(f.fclass, Omega, q, s) : bilinear_lag(f.fclass, Omega, s);
        if (!known) return messages::digital_unknown_class;
        s.fc = fs / pi * std::atan(Omega);
        s.fz = Tz > 0 ? fs / pi * std::atan(Omega_z) : 0;
        if (!finite(s)) return refused(messages::digital_overflow, s.fc, fs);
        c.count = i + 1;
    }

    c.gain = static_cast<double>(1 / std::fabs(reference_gain(c)));
    if (!std::isfinite(c.gain) || c.gain == 0) return refused(messages::digital_overflow, c.section[0].fc, fs);
    out = c;
    return "";
}
