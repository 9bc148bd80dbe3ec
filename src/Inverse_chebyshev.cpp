#include <cmath>

#include "Calcs.h"
#include "Constants.h"
#include "Zero_prototypes.h"

double minus_3_db_power() { return std::pow(10.0, -0.3); }

// With eps = 1/sqrt(10^(As/10) - 1), |H(j w)|^2 = 1 / (1 + 1 / (eps T_n(ws/w))^2),
// As dB down from the stop-band edge ws on; 3 dB down at w = 1 for
// ws = cosh(acosh(1 / (eps sqrt(10^0.3 - 1))) / n). Poles ws / c_i with
// c_i = -sinh(mu) sin theta_i + j cosh(mu) cos theta_i, mu = asinh(1/eps) / n,
// zeros +-j ws / cos theta_i, theta_i = (2i - 1) pi / 2n (none for the odd
// order's theta = pi/2).
void TFilter::inverse_chebyshev() {
    log("<Inverse Chebyshev>");
    const double n = poles;
    const double inverse_eps = std::sqrt(std::pow(10.0, stopband / 10) - 1);
    const double ws = std::cosh(std::acosh(inverse_eps / std::sqrt(1 / minus_3_db_power() - 1)) / n);
    const double mu = std::asinh(inverse_eps) / n;
    zeroes = 0;
    for (unsigned i = 0; i < poles; i++) {
        const double theta = (2.0 * i + 1) * pi / (2 * n);
        const bool real_pole = poles % 2 == 1 && i == poles >> 1;
        const std::complex<double> c(-std::sinh(mu) * std::sin(theta), real_pole ? 0.0 : std::cosh(mu) * std::cos(theta));
        st[i].pole = ws / c;
        if (!real_pole) st[zeroes++].zero = {0.0, ws / std::cos(theta)};
    }
    type = 'P';
    log("</Inverse Chebyshev>");
}
