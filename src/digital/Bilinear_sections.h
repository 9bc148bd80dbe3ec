#ifndef TARNWICK_BILINEAR_SECTIONS_H
#define TARNWICK_BILINEAR_SECTIONS_H

#include "engine/Digital_cascade.h"

// 2 pi fc / fs
double normalise(double fc, double fs);

// tan(normalise(fc, fs) / 2): the analog frequency that the bilinear
// transform maps onto fc.
double prewarped(double fc, double fs);

// The bilinear substitution s = (1 - z^-1)/(1 + z^-1) into a pair normalised
// to the prewarped Omega, denominator (s/Omega)^2 + s/(Omega q) + 1 over 1
// (low-pass), (s/Omega)^2 (high-pass) or s (band-pass). Returns false, with
// only b0 = 1 set, for a class outside the three.
bool bilinear_pair(filter_class fclass, double Omega, double q, digital_section &s);

// The same for a pair with the notch 1 + (s/Omega_z)^2 for numerator, of
// every class, times (Omega_z/Omega)^2 for a high-pass (a gain of 1 at fs/2):
// b0 = b2, and its zeros lie on the unit circle at the image of Omega_z.
void bilinear_notch(filter_class fclass, double Omega, double q, double Omega_z, digital_section &s);

// The same for the lag 1/(1 + s/Omega) (low-pass) or (s/Omega)/(1 + s/Omega)
// (high-pass).
bool bilinear_lag(filter_class fclass, double Omega, digital_section &s);

#endif
