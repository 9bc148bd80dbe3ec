#include "Least_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Elliptic_functions.h"

namespace {

// 10^(a/10) - 1 without cancellation for small a.
double power_excess(double db) { return std::expm1(db * std::log(10.0) / 10); }

// The band-pass transformation's prototype frequency of w: |w^2 - w0^2| / (w B).
double bandpass_omega(double w, double w0_squared, double width) {
    return std::fabs(w * w - w0_squared) / (w * width);
}

}  // namespace

prototype_requirement prototype_requirement_of(filter_class c, const filter_mask &m) {
    prototype_requirement r{0, {m.pass[0], m.pass[1]}};
    switch (c) {
    case Lowpass:
        r.omega_s = m.stop[0] / m.pass[0];
        break;
    case Highpass:
        r.omega_s = m.pass[0] / m.stop[0];
        break;
    case Bandpass: {
        const double w0_squared = m.pass[0] * m.pass[1];
        const double width = m.pass[1] - m.pass[0];
        r.omega_s = std::min(bandpass_omega(m.stop[0], w0_squared, width),
                             bandpass_omega(m.stop[1], w0_squared, width));
        break;
    }
    case Bandstop: {
        // The band-stop transformation maps w to w B / |w0^2 - w^2|; with
        // w0^2 = ws1 ws2 both stop edges map to B / (ws2 - ws1). Narrowing
        // the pass edge on the side that limits reaches that symmetry, and
        // narrowing further only lowers B.
        const double symmetric = m.stop[0] * m.stop[1];
        if (m.pass[0] * m.pass[1] > symmetric)
            r.pass[1] = symmetric / m.pass[0];
        else
            r.pass[0] = symmetric / m.pass[1];
        r.omega_s = (r.pass[1] - r.pass[0]) / (m.stop[1] - m.stop[0]);
        break;
    }
    default:
        r.omega_s = std::numeric_limits<double>::quiet_NaN();
    }
    return r;
}

// Degree equations (e.g. Daniels, Approximation Methods for Electronic Filter
// Design, ch. 3-5), with G = (10^(As/10) - 1) / (10^(Ap/10) - 1):
//   Butterworth                  n = log G / (2 log ws)
//   Chebyshev, inverse Chebyshev n = acosh(sqrt G) / acosh(ws)
//   elliptic                     n = K(k) K'(k1) / (K'(k) K(k1)), k = 1/ws, k1 = 1/sqrt G
double exact_order(shape_class s, double ap_db, double as_db, double omega_s) {
    const double g = power_excess(as_db) / power_excess(ap_db);
    switch (s) {
    case Butterworth:
        return std::log(g) / (2 * std::log(omega_s));
    case Chebyshev:
    case InverseChebyshev:
        return std::acosh(std::sqrt(g)) / std::acosh(omega_s);
    case Elliptic: {
        // k' = sqrt(ws^2 - 1) / ws and k1' = sqrt(1 - 1/G), both without cancellation.
        const modulus k{1 / omega_s, std::sqrt((omega_s - 1) * (omega_s + 1)) / omega_s};
        const modulus k1 = from_k(1 / std::sqrt(g));
        const modulus k_complement{k.kc, k.k};
        const modulus k1_complement{k1.kc, k1.k};
        return complete_integral(k) * complete_integral(k1_complement) /
               (complete_integral(k_complement) * complete_integral(k1));
    }
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

int least_order(shape_class s, double ap_db, double as_db, double omega_s) {
    const double n = std::ceil(exact_order(s, ap_db, as_db, omega_s));
    if (!(n <= max_mask_order)) return 0;
    return std::max(1, static_cast<int>(n));
}
