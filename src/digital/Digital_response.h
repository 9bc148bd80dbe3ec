#ifndef TARNWICK_DIGITAL_RESPONSE_H
#define TARNWICK_DIGITAL_RESPONSE_H

#include <complex>
#include <cstddef>
#include <vector>

#include "engine/Digital_cascade.h"

// The response of the cascade's coefficients, gain included, at z = e^(j 2 pi f / fs).
std::complex<double> digital_response(const digital_cascade &c, double f);
double digital_magnitude(const digital_cascade &c, double f);

// The frequency in (0, fs/2) where the sections' magnitude is largest: the
// best point of a geometric and a linear grid around the sections'
// frequencies, refined by golden-section search between its neighbours.
double band_peak_frequency(const digital_cascade &c);

// The first `samples` outputs for a unit impulse or a unit step, computed as
// the direct form I of "filter.h" computes them.
std::vector<double> digital_impulse(const digital_cascade &c, std::size_t samples);
std::vector<double> digital_step(const digital_cascade &c, std::size_t samples);

// Roots of a section in the z-plane: `count` poles and as many zeros.
struct section_roots {
    int count;
    std::complex<double> pole[2];
    std::complex<double> zero[2];
};
section_roots roots_of(const digital_section &s);

#endif
