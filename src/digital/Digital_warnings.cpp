#include "digital/Digital_warnings.h"

#include <cmath>
#include <complex>
#include <string>

#include "io/Constants.h"
#include "digital/Digital_response.h"
#include "io/Messages.h"
#include "io/Number_format.h"
#include "io/Decibels.h"

namespace {

constexpr int widest_fraction = 51;   // Q1.51 is a double's 53 bits
constexpr int band_points = 512;      // of the pass band, for both comparisons

// The pass band on a linear grid, fs/2 itself left out; a band-stop's two
// parts on half the points each.
std::vector<double> pass_band(const digital_cascade &c) {
    const double top = std::nextafter(c.samplingfreq / 2, 0.0);
    std::vector<double> f(band_points + 1);
    if (c.fclass == Bandstop) {
        const int half = band_points / 2;
        for (int i = 0; i <= half; i++) f[i] = c.pass_low * i / half;
        for (int i = 1; i <= band_points - half; i++)
            f[half + i] = c.pass_high + (top - c.pass_high) * (i - 1) / (band_points - half - 1);
        return f;
    }
    const double high = std::fmin(c.pass_high, top);
    for (int i = 0; i <= band_points; i++) f[i] = c.pass_low + (high - c.pass_low) * i / band_points;
    return f;
}

bool rounded(double a, int fraction_bits, double &out) {
    out = std::ldexp(std::nearbyint(std::ldexp(a, fraction_bits)), -fraction_bits);
    return out >= -2 && out < 2;
}

// Poles of 1 + a1 z^-1 + a2 z^-2 strictly inside the unit circle: the
// stability triangle |a2| < 1, |a1| < 1 + a2 (a lag has a2 = 0).
bool stable(double a1, double a2) { return std::fabs(a2) < 1 && std::fabs(a1) < 1 + a2; }

bool quantised(const digital_cascade &c, int fraction_bits, digital_cascade &out) {
    out = c;
    for (unsigned i = 0; i < c.count; i++) {
        digital_section &s = out.section[i];
        for (double *v : {&s.a1, &s.a2, &s.b0, &s.b1, &s.b2})
            if (!rounded(*v, fraction_bits, *v)) return false;
        if (!stable(s.a1, s.a2)) return false;
    }
    return true;
}

bool close_enough(const digital_cascade &c, int fraction_bits, const std::vector<double> &band,
                  const std::vector<double> &own) {
    digital_cascade r;
    if (!quantised(c, fraction_bits, r)) return false;
    for (std::size_t k = 0; k < band.size(); k++) {
        const double m = digital_magnitude(r, band[k]);
        if (!(std::fabs(amplitude_db(m / own[k])) <= quantised_tolerance_db)) return false;
    }
    return true;
}

double largest_pole_radius(const digital_section &s) {
    const section_roots r = roots_of(s);
    double radius = 0;
    for (int k = 0; k < r.count; k++) radius = std::fmax(radius, std::abs(r.pole[k]));
    // A complex pair's radius is sqrt(a2) without the rounding of the roots.
    if (s.order == 2 && r.pole[0].imag() != 0) radius = std::sqrt(s.a2);
    return radius;
}

// The analog design's stages at f Hz: pairs 1/(1 + sT/q + s^2 T^2) times 1,
// (sT)^2 or sT/q, a notch's times 1 + s^2 Tz^2 (and (T/Tz)^2 in a
// high-pass), the lag 1/(1 + s tau) times 1 or s tau.
double analog_stages(const TFilter &f, double hz) {
    const std::complex<double> s(0, two_pi * hz);
    std::complex<double> h = 1;
    for (unsigned i = 0; i < f.poles / 2; i++) {
        const double T = f.st[i].T, q = f.st[i].q, Tz = f.st[i].Tz;
        const std::complex<double> d = 1.0 + s * T / q + s * s * T * T;
        if (Tz > 0)
            h *= (1.0 + s * s * Tz * Tz) * (f.fclass == Highpass ? T * T / (Tz * Tz) : 1.0) / d;
        else
            h *= (f.fclass == Lowpass ? 1.0 : f.fclass == Highpass ? s * s * T * T : s * T / q) / d;
    }
    if (f.poles % 2 && f.fclass != Bandpass) {
        const std::complex<double> st = s * std::fabs(f.tau);
        h *= (f.fclass == Lowpass ? 1.0 : st) / (1.0 + st);
    }
    return std::abs(h);
}

}  // namespace

int coefficient_word_length(const digital_cascade &c) {
    const std::vector<double> band = pass_band(c);
    std::vector<double> own(band.size());
    for (std::size_t k = 0; k < band.size(); k++) own[k] = digital_magnitude(c, band[k]);
    int fraction = widest_fraction + 1;
    while (fraction > 0 && close_enough(c, fraction - 1, band, own)) fraction--;
    if (fraction == widest_fraction + 1) return 0;
    return fixed_point_integer_bits + fraction;
}

double departure_from_analog_db(const TFilter &f, const digital_cascade &c) {
    const std::vector<double> band = pass_band(c);
    std::vector<double> analog(band.size());
    // A band-pass design, like its digital filter, divided by its peak.
    double peak = 1;
    if (f.fclass == Bandpass) {
        peak = 0;
        for (std::size_t k = 0; k < band.size(); k++) peak = std::fmax(peak, analog_stages(f, band[k]));
    }
    double worst = 0;
    for (std::size_t k = 0; k < band.size(); k++) {
        const double d = amplitude_db(digital_magnitude(c, band[k]) * peak / analog_stages(f, band[k]));
        if (!(std::fabs(d) <= worst)) worst = std::fabs(d);
    }
    return worst;
}

std::vector<std::string> digital_warnings(const TFilter &f, const digital_cascade &c) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < c.count; i++) {
        const double radius = largest_pole_radius(c.section[i]);
        if (1 - radius < near_unit_circle)
            lines.push_back("Section " + std::to_string(i) + ": a pole lies " + general(1 - radius) +
                            " from the unit circle (|z| = " + general(radius) +
                            "); rounding may make it ring or go unstable.");
    }
    const double tolerance = f.sclass == Chebyshev || f.sclass == Elliptic ? f.ripple : shape_tolerance_db;
    const double departure = departure_from_analog_db(f, c);
    if (!(departure <= tolerance))
        lines.push_back(messages::sampling_too_low_for_shape + general(departure) + " dB (more than " +
                        general(tolerance) + " dB); sample faster to keep it.");
    // A notch's numerator with a gain above 1 at fs/2 and its zeros near
    // z = 1 has |b1| = 2 b0 cos(theta) beyond 2: no word of the format holds it.
    for (unsigned i = 0; i < c.count; i++) {
        const digital_section &s = c.section[i];
        const double b[] = {s.b0, s.b1, s.b2};
        for (int k = 0; k < 3; k++)
            if (!(b[k] >= -2 && b[k] < 2)) {
                lines.push_back(messages::coefficient_out_of_range + ("section " + std::to_string(i) + "'s b" +
                                std::to_string(k) + " = " + general(b[k])) + messages::coefficient_out_of_range_end);
                return lines;
            }
    }
    const int bits = coefficient_word_length(c);
    const std::string within = general(quantised_tolerance_db) + " dB of this one over the pass band.";
    if (bits == 0)
        lines.push_back(messages::no_word_length + within);
    else
        lines.push_back("Fixed point: coefficients need " + std::to_string(bits) + " bits (sign, 1 integer bit, " +
                        std::to_string(bits - fixed_point_integer_bits) +
                        " fraction bits) for every pole inside the unit circle and a magnitude within " + within);
    return lines;
}
