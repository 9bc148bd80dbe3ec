#include "Prototypes.h"
#include "Command_output.h"

#include <cmath>
#include <iostream>
#include <algorithm>
#include <complex>

#include "Calcs.h"
#include "Constants.h"

// Poles on the unit circle at angles pi (2i + 1) / 2n from the imaginary axis.
void TFilter::butterworth() {
    log("<Butterworth>");
    if (poles > max_poles) return;   // never write past the slots
    const double n = poles;
    double theta = pi / (n + n);
    for (unsigned i = 0; i < poles; i++) {
        const bool real_pole = poles % 2 == 1 && i == poles >> 1;
        st[i].pole = {-std::sin(theta), real_pole ? 0.0 : std::cos(theta)};
        log("pole at ", st[i].pole);
        theta = theta + pi / n;
    }
    type = 'P';
    log("/Butterworth");
}

double isinh(double x) {
    double y = 1.0, r;
    do {
        y = y + (x - std::sinh(y)) / std::cosh(y);
        r = (std::sinh(y) - x) / x;
    } while (r >= 0.001);
    return y;
}

// epsilon = sqrt(10^(ripple/10) - 1), u = asinh(1/epsilon)/n,
// p_i = -sin(phi_i) sinh(u) + j cos(phi_i) cosh(u), phi_i = (2i - 1) pi / 2n.
void TFilter::chebyshev() {
    log("<Chebyshev>");
    if (poles > max_poles) return;   // never write past the slots
    const double epsilon = std::sqrt(std::pow(10.0, ripple / 10) - 1);
    for (int i = 1; i <= static_cast<int>(poles); i++) {
        const double phi = ((2 * i - 1) * pi) / static_cast<double>(2 * poles);
        const double u = isinh(1 / epsilon) / poles;
        const double a = -std::sin(phi) * std::sinh(u);
        double w = std::cos(phi) * std::cosh(u);
        if (std::fabs(w) < 1e-9) w = 0.0;
        st[i - 1].pole = {a, w};
        command_out() << "\n" << a << ", " << w;
    }
    type = 'P';
    log("</Chebyshev>");
}

// By descending imaginary part, equal parts in their order (the result of
// poles - 1 full passes of a bubble sort); only the pole fields move.
void TFilter::sort() {
    const unsigned n = std::min<unsigned>(poles, max_poles);
    std::complex<double> p[max_poles];
    for (unsigned i = 0; i < n; i++) p[i] = st[i].pole;
    std::stable_sort(p, p + n, [](std::complex<double> a, std::complex<double> b) { return a.imag() > b.imag(); });
    for (unsigned i = 0; i < n; i++) st[i].pole = p[i];
}

void TFilter::sort_zeros() {
    const unsigned n = std::min<unsigned>(zeroes, max_poles);
    std::complex<double> z[max_poles];
    for (unsigned i = 0; i < n; i++) z[i] = st[i].zero;
    std::stable_sort(z, z + n, [](std::complex<double> a, std::complex<double> b) { return a.imag() > b.imag(); });
    for (unsigned i = 0; i < n; i++) st[i].zero = z[i];
}
