#include <cmath>

#include "engine/Calcs.h"
#include "io/Constants.h"
#include "engine/Zero_prototypes.h"
#include "io/Decibels.h"

double minus_3_db_power() {
    static const double power = std::pow(10.0, -0.3);
    return power;
}

// With eps = 1/sqrt(10^(As/10) - 1), |H(j w)|^2 = 1 / (1 + 1 / (eps T_n(ws/w))^2),
// As dB down from the stop-band edge ws on; 3 dB down at w = 1 for
// ws = cosh(acosh(1 / (eps sqrt(10^0.3 - 1))) / n). Poles ws / c_i with
// c_i = -sinh(mu) sin theta_i + j cosh(mu) cos theta_i, mu = asinh(1/eps) / n,
// zeros +-j ws / cos theta_i, theta_i = (2i - 1) pi / 2n (none for the odd
// order's theta = pi/2).
unsigned inverse_chebyshev_prototype(unsigned count, double stopband, std::complex<double> *poles,
                                     std::complex<double> *zeros, inverse_chebyshev_scale *scale) {
    const double n = count;
    const double inverse_eps = std::sqrt(power_ratio(stopband) - 1);
    const double ws = std::cosh(std::acosh(inverse_eps / std::sqrt(1 / minus_3_db_power() - 1)) / n);
    if (scale) *scale = {inverse_eps, ws};
    const double mu = std::asinh(inverse_eps) / n;
    const double sinh_mu = std::sinh(mu), cosh_mu = std::cosh(mu);
    unsigned zero_count = 0;
    for (unsigned i = 0; i < count; i++) {
        const double theta = (2.0 * i + 1) * pi / (2 * n);
        const bool real_pole = count % 2 == 1 && i == count >> 1;
        const double cos_theta = std::cos(theta);
        const std::complex<double> c(-sinh_mu * std::sin(theta), real_pole ? 0.0 : cosh_mu * cos_theta);
        poles[i] = ws / c;
        if (!real_pole) zeros[zero_count++] = {0.0, ws / cos_theta};
    }
    return zero_count;
}

void TFilter::inverse_chebyshev() {
    log("<Inverse Chebyshev>");
    std::complex<double> p[max_poles], z[max_poles];
    zeroes = inverse_chebyshev_prototype(poles, stopband, p, z);
    for (unsigned i = 0; i < poles; i++) st[i].pole = p[i];
    for (unsigned i = 0; i < zeroes; i++) st[i].zero = z[i];
    type = 'P';
    log("</Inverse Chebyshev>");
}
