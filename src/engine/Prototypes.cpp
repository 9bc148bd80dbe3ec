/*
 * Computes Butterworth and Chebyshev poles into plain arrays; the TFilter steps copy them into the
 * stage slots and log or print them. A Chebyshev ripple first becomes asinh(1/eps) through isinh,
 * which chebyshev_poles_of then spreads over the order. The sorts reorder copies of the pole or
 * zero fields and write them back.
 */
#include "engine/Prototypes.h"
#include "io/Command_output.h"

#include <cmath>
#include <iostream>
#include <algorithm>
#include <complex>

#include "engine/Calcs.h"
#include "io/Constants.h"
#include "io/Decibels.h"

void butterworth_poles(unsigned n, std::complex<double> *out) {
    double theta = pi / (static_cast<double>(n) + n);
    for (unsigned i = 0; i < n; i++) {
        // An odd order's middle pole is real, but the summed theta only comes near pi/2 (n = 3, i
        // = 1: pi/6 + pi/3), so its imaginary part is set to exactly 0.
        const bool real_pole = n % 2 == 1 && i == n >> 1;
        out[i] = {-std::sin(theta), real_pole ? 0.0 : std::cos(theta)};
        theta = theta + pi / n;
    }
}

void TFilter::butterworth() {
    log("<Butterworth>");
    if (poles > max_poles) return;   // never write past the slots
    std::complex<double> p[max_poles];
    butterworth_poles(poles, p);
    for (unsigned i = 0; i < poles; i++) {
        st[i].pole = p[i];
        log("pole at ", st[i].pole);
    }
    type = 'P';
    log("/Butterworth");
}

double isinh(double x, double *sinh_of_it) {
    double y = 1.0, r, sinh_y = std::sinh(y);
    do {
        y = y + (x - sinh_y) / std::cosh(y);
        sinh_y = std::sinh(y);
        // For positive x, sinh's convexity puts the first step from 1 at or above the root, so the
        // signed residual needs no fabs.
        r = (sinh_y - x) / x;
    } while (r >= 0.001);
    if (sinh_of_it) *sinh_of_it = sinh_y;
    return y;
}

chebyshev_root chebyshev_isinh(double ripple) {
    chebyshev_root c;
    // inverse_eps is the sinh of the approximate root, not the exact 1/eps, so a ripple depth
    // taken from it agrees with the poles.
    c.asinh_inverse_eps = isinh(1 / std::sqrt(power_ratio(ripple) - 1), &c.inverse_eps);
    return c;
}

void chebyshev_poles(unsigned n, double ripple, std::complex<double> *out) {
    chebyshev_poles_of(n, chebyshev_isinh(ripple).asinh_inverse_eps, out);
}

void chebyshev_poles_of(unsigned n, double asinh_inverse_eps, std::complex<double> *out) {
    const double u = asinh_inverse_eps / n;
    const double sinh_u = std::sinh(u), cosh_u = std::cosh(u);
    for (int i = 1; i <= static_cast<int>(n); i++) {
        const double phi = ((2 * i - 1) * pi) / static_cast<double>(2 * n);
        const double a = -std::sin(phi) * sinh_u;
        double w = std::cos(phi) * cosh_u;
        // Rounding leaves cos(pi/2) slightly off 0 for an odd order's middle pole (n = 3, i = 2).
        if (std::fabs(w) < 1e-9) w = 0.0;
        out[i - 1] = {a, w};
    }
}

void TFilter::chebyshev() {
    log("<Chebyshev>");
    if (poles > max_poles) return;   // never write past the slots
    std::complex<double> p[max_poles];
    chebyshev_poles(poles, ripple, p);
    for (unsigned i = 0; i < poles; i++) {
        st[i].pole = p[i];
        command_out() << "\n" << p[i].real() << ", " << p[i].imag();
    }
    type = 'P';
    log("</Chebyshev>");
}

// By descending imaginary part, equal parts in their order (the result of
// poles - 1 full passes of a bubble sort); only the pole fields move.
void TFilter::sort() {
    // A count above max_poles is cut to the slots here, where the generators return without
    // writing.
    const unsigned n = std::min<unsigned>(poles, max_poles);
    std::complex<double> p[max_poles];
    for (unsigned i = 0; i < n; i++) p[i] = st[i].pole;
    std::stable_sort(p, p + n, [](std::complex<double> a, std::complex<double> b) { return a.imag() > b.imag(); });
    for (unsigned i = 0; i < n; i++) st[i].pole = p[i];
}

// Zeros are ordered apart from the poles, so a slot's pole and zero need not stay together.
void TFilter::sort_zeros() {
    const unsigned n = std::min<unsigned>(zeroes, max_poles);
    std::complex<double> z[max_poles];
    for (unsigned i = 0; i < n; i++) z[i] = st[i].zero;
    std::stable_sort(z, z + n, [](std::complex<double> a, std::complex<double> b) { return a.imag() > b.imag(); });
    for (unsigned i = 0; i < n; i++) st[i].zero = z[i];
}
