#include <cmath>

#include "engine/Calcs.h"
#include "engine/Elliptic_functions.h"
#include "engine/Zero_prototypes.h"
#include "io/Constants.h"
#include "io/Decibels.h"

namespace {

// Halvings of the bracket [1, 1/k] of the -3 dB point: it stops shrinking
// after about 60.
constexpr int max_halvings = 200;

// |H(j w)|^2 = g^2 prod |j w - z|^2 / prod |j w - p|^2.
double power_at(const std::complex<double> *p, unsigned n, const std::complex<double> *z, unsigned zeros, double g,
                double w) {
    const std::complex<double> s(0.0, w);
    double r = g * g;
    for (unsigned i = 0; i < n; i++) r /= std::norm(s - p[i]);
    for (unsigned i = 0; i < zeros; i++) r *= std::norm(s - z[i]);
    return r;
}

// power_at rounds each of its factors, w - Im p, its square, the sum of
// squares and the division or product, to within 5 units in the last place
// (2^-53 each) and g^2 to one: the computed power is within this share of
// the true one, with a factor of 2 beyond the bound.
double rounding_share(unsigned factors) { return 2 * (5.0 * factors + 1) * 0x1p-53; }
// Newton's method stops once its step is below this share of the point.
constexpr double newton_tolerance = 1e-13;
constexpr int newton_steps = 30;
// The untested interval reaches this many rounding shares of ln P either
// side of the point found: ln P changes by |slope| w per unit share of w.
constexpr double certain_margin = 3;
constexpr double widest_untested_share = 1e-3;
// A few units in the last place, so that a and b stay apart from the point.
constexpr double narrowest_untested_share = 0x1p-50;

// Points a < b in [lo, hi] that the halving below need not test: the power
// falls monotonically across the transition band, the computed one within
// rounding_share of it, so every point at or below a with a computed power
// above target (1 + rounding_share) is itself above the target, every point
// at or beyond b below it. Found by Newton's method on ln P, its slope
// sum 2 (w - Im z) / |j w - z|^2 - sum 2 (w - Im p) / |j w - p|^2, kept within
// a shrinking bracket; where a check fails, the whole bracket: every point tested.
struct untested {
    double a, b;
};
untested around_crossing(const std::complex<double> *p, unsigned n, const std::complex<double> *z, unsigned zeros,
                         double g, double target, double lo, double hi, double start) {
    const untested every{lo, hi};
    const double log_target = std::log(target);
    double w = std::min(hi, std::max(lo, start)), slope = 0;
    for (int i = 0; i < newton_steps; i++) {
        // Newton's point is only a guess, checked below: its power is taken
        // with one division.
        double den = 1, num = 1;
        slope = 0;
        for (unsigned k = 0; k < n; k++) {
            const double d = std::norm(std::complex<double>(0, w) - p[k]);
            slope -= 2 * (w - p[k].imag()) / d;
            den *= d;
        }
        for (unsigned k = 0; k < zeros; k++) {
            const double d = std::norm(std::complex<double>(0, w) - z[k]);
            slope += 2 * (w - z[k].imag()) / d;
            num *= d;
        }
        const double f = std::log(g * g * num / den) - log_target;
        const double step = f / slope;
        // A step below the tolerance can round to w itself, which the
        // bracket would take for a step out of it.
        if (std::fabs(step) < newton_tolerance * w) {
            w -= step;
            break;
        }
        (f > 0 ? lo : hi) = w;
        double next = w - step;
        if (!(next > lo && next < hi)) next = (lo + hi) / 2;
        w = next;
    }
    const double rounding = rounding_share(n + zeros);
    const double share = std::min(widest_untested_share,
                                  std::max(narrowest_untested_share, certain_margin * rounding / std::fabs(slope * w)));
    const untested u{w * (1 - share), w * (1 + share)};
    if (!(power_at(p, n, z, zeros, g, u.a) > target * (1 + rounding))) return every;
    if (!(power_at(p, n, z, zeros, g, u.b) < target * (1 - rounding))) return every;
    return u;
}

}  // namespace

// The pass band to 1 rad/s with ripple Ap, the stop band from 1/k on with As,
// eps_p = sqrt(10^(Ap/10) - 1), eps_s = sqrt(10^(As/10) - 1), k1 = eps_p/eps_s:
// the degree equation K'(k)/K(k) = K'(k1)/(n K(k1)) gives k from the nome
// q = q1^(1/n). With u_i = i K(k)/n for i = n - 1, n - 3, .. > -1
// (s, c, d = sn, cn, dn(u_i, k)), zeros +-j / (k s) for s > 0; v0 = K(k) F(atan(1/eps_p), k1') / (n K(k1))
// (sv, cv, dv = sn, cn, dn(v0, k')), poles -(c d sv cv +- j s dv) / (1 - (d sv)^2).
// Then every pole and zero divided by the -3 dB point, found by halving
// [1, 1/k], where the gain falls from -Ap to -As dB.
elliptic_scale elliptic_prototype(unsigned n, double ripple, double stopband, std::complex<double> *poles,
                                  std::complex<double> *zeros, unsigned &zero_count) {
    const double eps2_p = std::expm1(ln10 * ripple / 10), eps_p = std::sqrt(eps2_p);
    const double stop_power = power_ratio(stopband), eps_s = std::sqrt(stop_power - 1);
    const modulus m1 = from_k(eps_p / eps_s);
    // log q(k1) = -pi K(k1') / K(k1)
    const double K1 = complete_integral(m1);
    const modulus m = modulus_of_nome(-pi * complete_integral({m1.kc, m1.k}) / K1 / n);
    const double K = complete_integral(m);
    const double v0 = K * incomplete_integral(std::atan(1 / eps_p), {m1.kc, m1.k}) / (n * K1);
    const jacobi v = jacobi_functions(v0, {m.kc, m.k});
    unsigned p = 0;
    zero_count = 0;
    // |p| of each pole; a pair's two are equal.
    double magnitude[max_poles];
    double at[max_poles];
    jacobi functions[max_poles];
    int points = 0;
    for (int i = static_cast<int>(n) - 1; i >= 0; i -= 2) at[points++] = i * K / n;
    jacobi_functions(at, points, m, functions);
    const double sn_first = functions[0].cn / functions[0].dn;
    for (int i = static_cast<int>(n) - 1, j = 0; i >= 0; i -= 2, j++) {
        const jacobi &u = functions[j];
        const double d = 1 - (u.dn * v.sn) * (u.dn * v.sn);
        const double re = -(u.cn * u.dn * v.sn * v.cn) / d, im = u.sn * v.dn / d;
        if (i == 0) {
            magnitude[p] = std::fabs(re);
            poles[p++] = {re, 0.0};
            continue;
        }
        magnitude[p] = magnitude[p + 1] = std::abs(std::complex<double>(re, im));
        poles[p++] = {re, im};
        poles[p++] = {re, -im};
        zeros[zero_count++] = {0.0, 1 / (m.k * u.sn)};
        zeros[zero_count++] = {0.0, -1 / (m.k * u.sn)};
    }
    // The gain at 0 rad/s is 1 for an odd order, a trough of the ripple for an even one.
    double g = n % 2 ? 1.0 : 1 / std::sqrt(1 + eps_p * eps_p);
    for (unsigned i = 0; i < n; i++) g *= magnitude[i];
    // The zeros lie on the imaginary axis.
    for (unsigned i = 0; i < zero_count; i++) g /= std::fabs(zeros[i].imag());
    const double target = minus_3_db_power();
    double lo = 1, hi = 1 / m.k;
    // Across the transition band R_n rises from 1 to 1/k1 and the -3 dB point
    // has eps_p R_n = c3: Newton's method starts where ln R_n, taken as
    // linear in ln w, reaches ln(c3 / eps_p).
    const double c3 = std::sqrt(1 / target - 1);
    const double start = std::pow(hi, std::log(c3 / eps_p) / std::log(eps_s / eps_p));
    const untested u = around_crossing(poles, n, zeros, zero_count, g, target, lo, hi, start);
    for (int i = 0; i < max_halvings; i++) {
        const double mid = (lo + hi) / 2;
        if (mid <= lo || mid >= hi) break;
        const bool above = mid <= u.a || (mid < u.b && power_at(poles, n, zeros, zero_count, g, mid) > target);
        (above ? lo : hi) = mid;
    }
    const double w3 = (lo + hi) / 2;
    for (unsigned i = 0; i < n; i++) poles[i] /= w3;
    for (unsigned i = 0; i < zero_count; i++) zeros[i] /= w3;
    return {m.k, K, w3, sn_first, eps2_p, stop_power};
}

void TFilter::elliptic() {
    log("<Elliptic>");
    std::complex<double> p[max_poles], z[max_poles];
    unsigned zero_count = 0;
    elliptic_prototype(poles, ripple, stopband, p, z, zero_count);
    zeroes = zero_count;
    for (unsigned i = 0; i < poles; i++) st[i].pole = p[i];
    for (unsigned i = 0; i < zeroes; i++) st[i].zero = z[i];
    type = 'P';
    log("</Elliptic>");
}
