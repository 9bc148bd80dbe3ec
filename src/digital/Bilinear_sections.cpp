/*
 * Turns analog pairs, notches and lags into digital sections by the bilinear substitution, for an
 * Omega that is already prewarped. Every coefficient but a0 ends up divided by a0, so the
 * recursion's leading coefficient is 1, while s.a0 keeps the value it was divided by.
 */
#include "digital/Bilinear_sections.h"

#include <cmath>

#include "io/Constants.h"

double normalise(double fc, double fs) { return two_pi * fc / fs; }

double prewarped(double fc, double fs) { return std::tan(normalise(fc, fs) / 2); }

bool bilinear_pair(filter_class fclass, double Omega, double q, digital_section &s) {
    const double ro2 = 1 / (Omega * Omega);
    const double roq = 1 / (Omega * q);
    s.order = 2;
    s.q = q;
    s.b0 = 1;
    switch (fclass) {
    case Lowpass: s.b1 = 2; s.b2 = 1; break;
    case Highpass: s.b0 = ro2; s.b1 = -2 * ro2; s.b2 = ro2; break;
    // 1 - z^-2 puts the zeros at 0 Hz and at fs/2.
    case Bandpass: s.b0 = 1; s.b1 = 0; s.b2 = -1; break;
    default: return false;
    }
    // With Omega = 1 and q = 0.5, a0 is 4 and a1 and a2 are 0; the low-pass numerator becomes
    // 0.25, 0.5, 0.25, a gain of 1 at 0 Hz.
    s.a0 = ro2 + roq + 1;
    s.a1 = 2 - 2 * ro2;
    s.a2 = ro2 - roq + 1;
    s.a1 /= s.a0;
    s.a2 /= s.a0;
    s.b0 /= s.a0;
    s.b1 /= s.a0;
    s.b2 /= s.a0;
    return true;
}

// Multiplied through by (1 + z^-1)^2, the numerator is
// (1 + rz2) + (2 - 2 rz2) z^-1 + (1 + rz2) z^-2, rz2 = 1/Omega_z^2.
void bilinear_notch(filter_class fclass, double Omega, double q, double Omega_z, digital_section &s) {
    const double ro2 = 1 / (Omega * Omega);
    const double roq = 1 / (Omega * q);
    const double rz2 = 1 / (Omega_z * Omega_z);
    // At z = -1 the numerator sums to 4 rz2 and the denominator to 4 ro2, so this factor makes the
    // high-pass gain there 1.
    const double scale = fclass == Highpass ? ro2 / rz2 : 1;
    s.order = 2;
    s.q = q;
    s.a0 = ro2 + roq + 1;
    s.a1 = (2 - 2 * ro2) / s.a0;
    s.a2 = (ro2 - roq + 1) / s.a0;
    s.b0 = scale * (1 + rz2) / s.a0;
    s.b1 = scale * (2 - 2 * rz2) / s.a0;
    s.b2 = s.b0;
}

// Multiplied through by 1 + z^-1: (1 + z^-1) / ((1 + ro) + (1 - ro) z^-1),
// ro = 1/Omega, and ro (1 - z^-1) over the same for the high-pass.
bool bilinear_lag(filter_class fclass, double Omega, digital_section &s) {
    const double ro = 1 / Omega;
    s.order = 1;
    s.q = 0;
    s.b2 = 0;
    s.a2 = 0;
    switch (fclass) {
    case Lowpass: s.b0 = 1; s.b1 = 1; break;
    case Highpass: s.b0 = ro; s.b1 = -ro; break;
    default: return false;
    }
    s.a0 = ro + 1;
    s.a1 = (1 - ro) / s.a0;
    s.b0 /= s.a0;
    s.b1 /= s.a0;
    return true;
}
