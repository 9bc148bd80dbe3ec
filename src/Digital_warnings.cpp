/*
 * Turns a cascade's coefficients into advice for the user. Each section is checked for a pole near
 * the unit circle and for a frequency near half the sampling rate, and then the whole cascade is
 * tried at decreasing coefficient precision. The section lines come first, in cascade order, and
 * one fixed-point line ends the list, so the result is never empty.
 */
#include "Digital_warnings.h"

#include <cmath>
#include <complex>
#include <string>

#include "Digital_response.h"
#include "Number_format.h"

namespace {

constexpr int widest_fraction = 51;   // Q1.51 is a double's 53 bits

// Scales by a power of two, rounds to an integer and scales back: 1.3 with 2 fraction bits becomes
// 5.2, then 5, then 1.25.
double rounded(double a, int fraction_bits) {
    return std::ldexp(std::nearbyint(std::ldexp(a, fraction_bits)), -fraction_bits);
}

// Poles of 1 + a1 z^-1 + a2 z^-2 strictly inside the unit circle: the
// stability triangle |a2| < 1, |a1| < 1 + a2.
bool stable(double a1, double a2) { return std::fabs(a2) < 1 && std::fabs(a1) < 1 + a2; }

// Only a1 and a2 are rounded, since the numerator does not move the poles.
bool stable_at(const digital_cascade &c, int fraction_bits) {
    for (unsigned i = 0; i < c.count; i++)
        if (!stable(rounded(c.section[i].a1, fraction_bits), rounded(c.section[i].a2, fraction_bits)))
            return false;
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

}  // namespace

int coefficient_word_length(const digital_cascade &c) {
    // Starts one above the widest word, meaning that none has passed yet, and stops at the first
    // failure, so a shorter word that passes by luck is not taken. If 51 down to 10 fraction bits
    // pass and 9 fails, the result is 2 + 10 = 12 bits.
    int fraction = widest_fraction + 1;
    while (fraction > 0 && stable_at(c, fraction - 1)) fraction--;
    if (fraction == widest_fraction + 1 && !stable_at(c, widest_fraction)) return 0;
    return fixed_point_integer_bits + fraction;
}

std::vector<std::string> digital_warnings(const digital_cascade &c) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < c.count; i++) {
        const digital_section &s = c.section[i];
        const std::string section = "Section " + std::to_string(i) + ": ";
        const double radius = largest_pole_radius(s);
        if (1 - radius < near_unit_circle)
            lines.push_back(section + "a pole lies " + general(1 - radius) + " from the unit circle (|z| = " +
                            general(radius) + "); rounding may make it ring or go unstable.");
        // At a sampling frequency of 48000 Hz the limit is 21600 Hz.
        if (s.fc > prewarp_limit * c.samplingfreq)
            lines.push_back(section + "its frequency " + general(s.fc) + " Hz is above " + general(prewarp_limit) +
                            " of the sampling frequency; prewarping distorts its shape.");
    }
    const int bits = coefficient_word_length(c);
    if (bits == 0)
        lines.push_back("Fixed point: no coefficient word up to 53 bits keeps every pole inside the unit circle.");
    else
        lines.push_back("Fixed point: coefficients need " + std::to_string(bits) + " bits (sign, 1 integer bit, " +
                        std::to_string(bits - fixed_point_integer_bits) +
                        " fraction bits) to keep every pole inside the unit circle.");
    return lines;
}
