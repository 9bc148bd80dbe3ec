#include "engine/Program_prototype.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/Calcs.h"
#include "engine/Prototypes.h"
#include "engine/Zero_prototypes.h"
#include "io/Constants.h"
#include "io/Decibels.h"

namespace program_prototypes {

namespace {

using cplx = std::complex<double>;
// How far below a closed form's 3 dB point the normalisation's search
// starts: far beyond the closed form's rounding, and the gain the search
// seeks (0.70794578) lies a little below the hint's 10^-0.15.
constexpr double hint_share = 1 - 1e-6;
// The Bessel search's bracket of prototype frequencies, rad/s.
constexpr double lowest_omega = 1e-6, highest_omega = 1e6;

}  // namespace


// The power gain |H(j w)|^2 up to a constant.
double power(const prototype &h, double w) {
    const cplx s(0.0, w);
    double num = 1, den = 1;
    for (int i = 0; i < h.zeros; i++) num *= std::norm(s - h.z[i]);
    for (int i = 0; i < h.poles; i++) den *= std::norm(s - h.p[i]);
    return num / den;
}

// The all-pole prototypes are normalised by the program's own search for
// the 3 dB point.
// w3_hint (rad/s, 0 for none): a point at most the 3 dB point that the gain
// stays above up to.
// Returns the rad/s every pole was divided by, 0 where the program refuses.
double normalise(prototype &h, double w3_hint) {
    const double omega = normalising_omega(h.p, static_cast<unsigned>(h.poles), design_point_gain,
                                           w3_hint * hint_share / two_pi);
    if (!(omega > 0)) return 0;
    for (int i = 0; i < h.poles; i++) h.p[i] /= omega;
    h.first_trough /= omega;
    h.ripple_edge /= omega;
    return omega;
}

// Stable, as std::stable_sort, without its buffer from the heap: the order
// table sorts every Bessel order's poles.
static void sort_descending(cplx *v, int n) {
    for (int i = 1; i < n; i++) {
        const cplx x = v[i];
        int j = i;
        for (; j > 0 && x.imag() > v[j - 1].imag(); j--) v[j] = v[j - 1];
        v[j] = x;
    }
}


// The generator's prototype, with its stop-band peaks where T_n(ws / w) =
// +-1, w = ws / cos(k pi / n) (ws its stop edge, cosh(acosh(sqrt(10^(As/10) - 1)
// / sqrt(10^0.3 - 1)) / n)); the highest at infinity for an even order.
static void inverse_chebyshev(prototype &h, int n, double stopband_db) {
    h.poles = n;
    inverse_chebyshev_scale scale;
    h.zeros = static_cast<int>(inverse_chebyshev_prototype(static_cast<unsigned>(n), stopband_db, h.p, h.z, &scale));
    const double inverse_eps = scale.inverse_eps, ws = scale.ws;
    h.stop_level = 1 / (1 + inverse_eps * inverse_eps);
    h.last_stop_peak = n % 2 ? ws / std::sin(pi / (2.0 * n)) : inf;
}

// The generator's prototype, with its pass-band troughs at sn((2i + 1) K / n)
// and stop-band peaks at 1/k over them, both over w3; an even order's
// lowest trough at 0, its highest peak at infinity; its ripple band to 1/w3.
static void elliptic(prototype &h, int n, double ripple_db, double stopband_db) {
    unsigned zeros = 0;
    const elliptic_scale e =
        elliptic_prototype(static_cast<unsigned>(n), ripple_db, stopband_db, h.p, h.z, zeros);
    h.poles = n;
    h.zeros = static_cast<int>(zeros);
    const double eps2_p = e.eps2_p;
    h.trough = 1 / (1 + eps2_p);
    h.stop_level = 1 / e.stop_power;
    h.ripple_edge = 1 / e.w3;
    if (n % 2) {
        const double sn = e.sn_first;
        h.first_trough = sn / e.w3;
        h.last_stop_peak = 1 / (e.k * sn * e.w3);
    } else {
        h.peak_over_dc = 1 + eps2_p;
        h.first_trough = 0;
        h.last_stop_peak = inf;
    }
}

// The program's Chebyshev poles are those of the ripple eps' with
// asinh(1/eps') = isinh(1/eps), its ripple band to 1 rad/s; troughs where
// T_n = +-1, at cos(k pi / n), the lowest at 0 for an even order and at
// sin(pi / 2n) for an odd one.
// Returns the 3 dB point below the gain at 0 rad/s, or 0 when a trough
// deeper than 3 dB comes first: eps'^2 T_n(w)^2 = (1 + eps'^2) 10^0.3 - 1
// (even), 10^0.3 - 1 (odd).
static double chebyshev_ripple(prototype &h, int n, double ripple_db, double inverse_eps) {
    const double eps2 = 1 / (inverse_eps * inverse_eps);
    h.trough = 1 / (1 + eps2);
    if (n % 2) {
        h.first_trough = std::sin(pi / (2.0 * n));
    } else {
        h.first_trough = 0;
        h.peak_over_dc = 1 + eps2;
    }
    if (ripple_db > design_point_db) return 0;
    const double t2 = (n % 2 ? 1 / minus_3_db_power() - 1 : h.peak_over_dc / minus_3_db_power() - 1) / eps2;
    return std::cosh(std::acosh(std::sqrt(t2)) / n);
}

// The Bessel poles as TFilter::bessel lays them out (each pair, then the
// real root or the last pair) and sorts them, not yet normalised.
static bool bessel_unnormalised(int n, prototype &h) {
    cplx roots[(max_mask_order + 1) / 2];
    if (!bessel_upper_roots(n, roots)) return false;
    const int factors = (n - 1) / 2;
    for (int k = 0; k < factors; k++) {
        h.p[2 * k] = roots[k];
        h.p[2 * k + 1] = std::conj(roots[k]);
    }
    h.p[2 * factors] = n % 2 ? cplx(roots[factors].real(), 0.0) : roots[factors];
    if (n % 2 == 0) h.p[2 * factors + 1] = std::conj(roots[factors]);
    h.poles = n;
    sort_descending(h.p, n);
    return true;
}

// Where an all-pole prototype with a monotonic fall is db below its gain at
// 0: Newton's method on the power ratio R(w) = |H(0)|^2 / |H(j w)|^2 =
// prod (sigma^2 + (w - omega)^2) / |p|^2, dR/dw = R sum 2 (w - omega) /
// (sigma^2 + (w - omega)^2), kept within a shrinking bracket.
// When R = 1 + a1 w^2 + ... + w^2n / prod |p|^2 has no negative
// coefficient, as a Bessel prototype's has, R is convex and each of two
// points lies beyond the root: where w^2n / prod |p|^2 alone reaches the
// attenuation, and where a1 w^2 does, a1 = sum (sigma^2 - omega^2) / |p|^4
// (the linear terms of the conjugates cancel). From the nearer, the steps
// fall monotonically onto the root.
constexpr int newton_steps = 60;
constexpr double newton_tolerance = 1e-10;

static double x2_coefficient(const prototype &h) {
    double a1 = 0;
    for (int k = 0; k < h.poles; k++) {
        const double sigma2 = h.p[k].real() * h.p[k].real(), omega2 = h.p[k].imag() * h.p[k].imag();
        const double magnitude2 = sigma2 + omega2;
        a1 += (sigma2 - omega2) / (magnitude2 * magnitude2);
    }
    return a1;
}

double attenuation_point(const prototype &h, double at_db, const attenuation_beyond *beyond) {
    const double excess = std::expm1(at_db * ln10 / 10), goal = 1 + excess;
    double sigma2[max_mask_order];
    double dc = 1;
    for (int k = 0; k < h.poles; k++) {
        sigma2[k] = h.p[k].real() * h.p[k].real();
        dc *= sigma2[k] + h.p[k].imag() * h.p[k].imag();
    }
    const double a1 = x2_coefficient(h);
    double lo = lowest_omega, hi = highest_omega;
    // The far asymptote's point, (dc excess)^(1/2n), only where it is the
    // nearer: where (excess / a1)^n is beyond dc excess.
    double start = a1 > 0 ? std::sqrt(excess / a1) : highest_omega;
    double a1_power = 1;
    for (int k = 0; k < h.poles; k++) a1_power *= excess / a1;
    if (!(a1 > 0) || a1_power > dc * excess) start = std::pow(dc * excess, 1.0 / (2 * h.poles));
    double w = std::min(hi, std::max(lo, start));
    for (int i = 0; i < newton_steps; i++) {
        double product = 1, slope = 0;
        for (int k = 0; k < h.poles; k++) {
            const double dw = w - h.p[k].imag();
            const double d = sigma2[k] + dw * dw;
            product *= d;
            slope += 2 * dw / d;
        }
        const double ratio = product / dc, f = ratio - goal, step = f / (ratio * slope);
        if (beyond && f >= 0) {
            const double x = w * beyond->scale;
            double at_x = 1;
            for (int k = 0; k < h.poles; k++) {
                const double dw = x - h.p[k].imag();
                at_x *= sigma2[k] + dw * dw;
            }
            if (at_x / dc < beyond->ratio) return 0;
        }
        // A step that rounds to w itself would read as one out of the bracket.
        if (std::fabs(step) < newton_tolerance * w) return w - step;
        (f < 0 ? lo : hi) = w;
        double next = w - step;
        if (!(next > lo && next < hi)) next = std::sqrt(lo * hi);
        w = next;
    }
    return w;
}

// Made under a once flag per order, as the batch designs on several
// threads; each caller's Make has a table of its own.
template <class Make> static const order_prototype &made_once(int n, Make make) {
    static std::once_flag made[max_mask_order + 1];
    static order_prototype table[max_mask_order + 1];
    static const order_prototype none;
    if (n < 1 || n > max_mask_order) return none;
    std::call_once(made[n], [&] { make(n, table[n]); });
    return table[n];
}

const order_prototype &butterworth_of(int n) {
    return made_once(n, [](int order, order_prototype &o) {
        o.laid_out = true;
        o.unnormalised.poles = order;
        butterworth_poles(static_cast<unsigned>(order), o.unnormalised.p);
        o.normalised = o.unnormalised;
        // |H|^2 = 1 / (1 + w^2n)
        o.omega = normalise(o.normalised, std::pow(1 / minus_3_db_power() - 1, 1.0 / (2 * order)));
    });
}

const order_prototype &bessel_of(int n) {
    return made_once(n, [](int order, order_prototype &o) {
        o.laid_out = bessel_unnormalised(order, o.unnormalised);
        if (!o.laid_out) return;
        o.a1 = x2_coefficient(o.unnormalised);
        for (int k = 0; k < order; k++) o.at_zero *= std::norm(o.unnormalised.p[k]);
        o.normalised = o.unnormalised;
        o.omega = normalise(o.normalised, attenuation_point(o.unnormalised, design_point_db));
    });
}

// The highest prototype order the program designs for the class.
int highest_order(filter_class c) {
    const int slots = c == Bandpass || c == Bandstop ? max_poles / 2 : max_poles;
    return std::min(slots, max_mask_order);
}

// The program's prototype of a design, or false where it refuses the
// design's parameters.
bool program_prototype(filter_class c, const design_point &d, prototype &h) {
    const int n = d.order;
    if (n < 1 || n > highest_order(c)) return false;
    switch (d.shape) {
    case Butterworth:
        h = butterworth_of(n).normalised;
        return butterworth_of(n).omega > 0;
    case Chebyshev: {
        if (!(d.ripple_db >= least_ripple_db && d.ripple_db <= largest_ripple_db)) return false;
        const chebyshev_root root = chebyshev_isinh(d.ripple_db);
        h.poles = n;
        chebyshev_poles_of(static_cast<unsigned>(n), root.asinh_inverse_eps, h.p);
        return normalise(h, chebyshev_ripple(h, n, d.ripple_db, root.inverse_eps)) > 0;
    }
    case Bessel:
        h = bessel_of(n).normalised;
        return bessel_of(n).omega > 0;
    case InverseChebyshev:
        if (!(d.stopband_db > design_point_db && d.stopband_db <= largest_stopband_db)) return false;
        inverse_chebyshev(h, n, d.stopband_db);
        return true;
    case Elliptic:
        if (!(d.stopband_db > design_point_db && d.stopband_db <= largest_stopband_db)) return false;
        if (!(d.ripple_db >= least_ripple_db && d.ripple_db < design_point_db && d.stopband_db > d.ripple_db))
            return false;
        elliptic(h, n, d.ripple_db, d.stopband_db);
        return true;
    default:
        return false;
    }
}

}  // namespace program_prototypes
