#include "engine/Least_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Design_limits.h"
#include "engine/Elliptic_functions.h"
#include "io/Constants.h"

namespace {

// 10^(a/10) - 1 without cancellation for small a.
double power_excess(double db) { return std::expm1(db * ln10 / 10); }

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
mask_ratios ratios_of(double ap_db, double as_db, double omega_s) {
    mask_ratios x{};
    x.gp = power_excess(ap_db);
    x.gs = power_excess(as_db);
    x.log_gp = std::log(x.gp);
    x.log_gs = std::log(x.gs);
    x.omega_s = omega_s;
    x.log_ws = std::log(omega_s);
    x.acosh_ws = std::acosh(omega_s);
    // k' = sqrt(ws^2 - 1) / ws without cancellation.
    x.k = {1 / omega_s, std::sqrt((omega_s - 1) * (omega_s + 1)) / omega_s};
    x.K = complete_integral(x.k);
    x.Kc = complete_integral({x.k.kc, x.k.k});
    return x;
}

double exact_order(shape_class s, const mask_ratios &x) {
    const double g = x.gs / x.gp;
    switch (s) {
    case Butterworth:
        return std::log(g) / (2 * x.log_ws);
    case Chebyshev:
    case InverseChebyshev:
        return std::acosh(std::sqrt(g)) / x.acosh_ws;
    case Elliptic: {
        // k1' = sqrt(1 - 1/G) without cancellation.
        const modulus k1 = from_k(1 / std::sqrt(g));
        const modulus k1_complement{k1.kc, k1.k};
        return x.K * complete_integral(k1_complement) / (x.Kc * complete_integral(k1));
    }
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

double exact_order(shape_class s, double ap_db, double as_db, double omega_s) {
    return exact_order(s, ratios_of(ap_db, as_db, omega_s));
}

int least_order(shape_class s, const mask_ratios &x) {
    const double n = std::ceil(exact_order(s, x));
    if (!(n <= max_mask_order)) return 0;
    return std::max(1, static_cast<int>(n));
}

int least_order(shape_class s, double ap_db, double as_db, double omega_s) {
    return least_order(s, ratios_of(ap_db, as_db, omega_s));
}

namespace {

// log cosh x without overflow.
double log_cosh(double x) { return x + std::log1p(std::exp(-2 * x)) - std::log(2.0); }

// log q below which exp(log q / 2) would underflow; k = 4 sqrt(q) is then exact.
constexpr double tiny_log_nome = -700;

}  // namespace

double log_excess_ratio(shape_class s, int n, const mask_ratios &x) {
    switch (s) {
    case Butterworth:
        return 2 * n * x.log_ws;
    case Chebyshev:
    case InverseChebyshev:
        return 2 * log_cosh(n * x.acosh_ws);
    case Elliptic: {
        // The degree equation for k1 = 1/sqrt(G): q(k1) = q(k)^n, k = 1/ws,
        // log q(k) = -pi K(k') / K(k).
        const double log_q1 = n * (-pi * x.Kc / x.K);
        const double log_k1 = log_q1 < tiny_log_nome ? std::log(4.0) + log_q1 / 2 : std::log(modulus_of_nome(log_q1).k);
        return -2 * log_k1;
    }
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

namespace {

// The placed levels with the excess ratios they come from.
struct placed_levels {
    mask_placement p;
    double gp, log_gs_placed;
};

// The designs' -3 dB point is where the characteristic function F has
// eps F = c3, 10 log10(1 + c3^2) = 3 dB.
double design_point_c3() {
    static const double c = std::sqrt(power_excess(design_point_db));
    return c;
}

// Every level, or (lean) only those the response's own controls take.
placed_levels levels(shape_class s, int n, const mask_ratios &x, bool lean) {
    const double log_gp = x.log_gp, log_gs = x.log_gs;
    const double log_gn = log_excess_ratio(s, n, x);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool ripple = s == Chebyshev || s == Elliptic, stopband = s == InverseChebyshev || s == Elliptic;
    placed_levels l{};
    l.gp = lean && s == InverseChebyshev ? nan : std::exp((log_gp + log_gs - log_gn) / 2);
    l.log_gs_placed = (log_gp + log_gs + log_gn) / 2;
    mask_placement &p = l.p;
    p.w3 = p.ap_db = p.as_db = nan;
    if (!lean || ripple) p.ap_db = 10 * std::log1p(l.gp) / ln10;
    // 10 log10(1 + G) = 10 log10 G + 10 log10(1 + 1/G)
    if (!lean || stopband) p.as_db = 10 * (l.log_gs_placed + std::log1p(std::exp(-l.log_gs_placed))) / ln10;
    if (ripple) p.ripple_db = p.ap_db;
    if (stopband) p.stopband_db = p.as_db;
    return l;
}

double closed_form_w3(shape_class s, int n, const placed_levels &l, const mask_ratios &x);

}  // namespace

mask_placement order_placement(shape_class s, int n, const mask_ratios &x) {
    placed_levels l = levels(s, n, x, true);
    if (s == Butterworth || s == InverseChebyshev) l.p.w3 = closed_form_w3(s, n, l, x);
    return l.p;
}

mask_placement place_in_mask(shape_class s, int n, double ap_db, double as_db, double omega_s) {
    const mask_ratios x = ratios_of(ap_db, as_db, omega_s);
    placed_levels l = levels(s, n, x, false);
    l.p.w3 = closed_form_w3(s, n, l, x);
    return l.p;
}

namespace {

double closed_form_w3(shape_class s, int n, const placed_levels &l, const mask_ratios &x) {
    const double omega_s = x.omega_s, gp = l.gp, log_gs_placed = l.log_gs_placed, c3 = design_point_c3();
    const double eps_p = std::sqrt(gp);
    double w3 = std::numeric_limits<double>::quiet_NaN();
    switch (s) {
    case Butterworth:
        // |H|^2 = 1 / (1 + c3^2 w^(2n)); gp = c3^2 (1/w3)^(2n) at the pass edge
        w3 = std::pow(c3 * c3 / gp, 1.0 / (2 * n));
        break;
    case Chebyshev:
        // The ripple ends at the pass edge; eps_p T_n(w3) = c3.
        w3 = std::cosh(std::acosh(c3 / eps_p) / n);
        break;
    case InverseChebyshev: {
        // The equiripple stop band starts at the stop edge; attenuation
        // 10 log10(1 + Gs / T_n(ws / w)^2), so T_n(ws / w3) = sqrt(Gs) / c3.
        static const double log_c3 = std::log(c3);
        const double log_x = log_gs_placed / 2 - log_c3;
        const double acosh_x = log_x + std::log1p(std::sqrt(-std::expm1(-2 * log_x)));
        w3 = omega_s / std::cosh(acosh_x / n);
        break;
    }
    case Elliptic: {
        // Pass band to 1, stop band from 1/k = ws. In the transition band
        // w = 1/dn(t K(k'), k') and R_n = 1/dn(t K(k1'), k1'), so eps_p R_n = c3
        // where sn(t K(k1'), k1') = sqrt(1 - (eps_p / c3)^2) / k1'.
        // k1 = eps_p / eps_s of the placed ripple and attenuation
        const double log_k1 = (std::log(gp) - log_gs_placed) / 2;
        const modulus k1c = from_kc(std::exp(log_k1));   // k1' with its complement k1
        const modulus kc = from_kc(1 / omega_s);          // k' with its complement k
        const double r = eps_p / c3;
        const double sn = std::min(1.0, std::sqrt((1 - r) * (1 + r)) / k1c.k);
        const double t = incomplete_integral(std::asin(sn), k1c) / complete_integral(k1c);
        w3 = 1 / jacobi_functions(t * complete_integral(kc), kc).dn;
        break;
    }
    default:
        break;
    }
    return w3;
}

}  // namespace
