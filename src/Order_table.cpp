#include "Order_table.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "Calcs.h"
#include "Constants.h"
#include "Elliptic_functions.h"
#include "Least_order.h"
#include "Prototypes.h"

const shape_class table_order[table_responses] = {Butterworth, Chebyshev, InverseChebyshev, Elliptic, Bessel};

namespace {

using cplx = std::complex<double>;

// The limits the design checks put on a prototype's parameters.
constexpr double least_ripple_db = 1e-5, largest_ripple_db = 100;
constexpr double least_stopband_db = 3, largest_stopband_db = 300;
constexpr double design_point_db = 3;

// Samples of a band searched for its worst point, per pole, and the golden
// section steps that then refine the worst sample (to about 1e-12 of it).
constexpr int samples_per_pole = 12;
constexpr int least_samples = 32;
constexpr int refinements = 60;
// The far end of a band that reaches infinity, as a fraction of its edge's
// reciprocal.
constexpr double far_fraction = 1e-7;
// Halvings of a bracket on a logarithmic scale.
constexpr int halvings = 60;
// The Bessel search's bracket of prototype frequencies, rad/s.
constexpr double lowest_omega = 1e-6, highest_omega = 1e6;
// How near equal a rebalanced design's two margins are, dB.
constexpr double rebalance_tolerance_db = 1e-4;

// A prototype as the program makes it: 3 dB below its peak at 1 rad/s.
struct prototype {
    int poles = 0, zeros = 0;
    cplx p[max_mask_order];
    cplx z[max_mask_order];
};

// The power gain |H(j w)|^2 up to a constant.
double power(const prototype &h, double w) {
    const cplx s(0.0, w);
    double r = 1;
    int i = 0;
    for (; i < h.zeros; i++) r *= std::norm(s - h.z[i]) / std::norm(s - h.p[i]);
    for (; i < h.poles; i++) r /= std::norm(s - h.p[i]);
    return r;
}

double db(double power_ratio) { return 10 * std::log10(power_ratio); }

// The all-pole prototypes are normalised by the program's own search for
// the 3 dB point.
bool normalise(prototype &h) {
    const double omega = normalising_omega(h.p, static_cast<unsigned>(h.poles), design_point_gain);
    if (!(omega > 0)) return false;
    for (int i = 0; i < h.poles; i++) h.p[i] /= omega;
    return true;
}

void sort_descending(cplx *v, int n) {
    std::stable_sort(v, v + n, [](cplx a, cplx b) { return a.imag() > b.imag(); });
}

// The -3 dB power ratio.
double minus_3_db() { return std::pow(10.0, -design_point_db / 10); }

// See TFilter::inverse_chebyshev.
void inverse_chebyshev(prototype &h, int n, double stopband_db) {
    const double inverse_eps = std::sqrt(std::pow(10.0, stopband_db / 10) - 1);
    const double ws = std::cosh(std::acosh(inverse_eps / std::sqrt(1 / minus_3_db() - 1)) / n);
    const double mu = std::asinh(inverse_eps) / n;
    h.poles = n;
    h.zeros = 0;
    for (int i = 0; i < n; i++) {
        const double theta = (2.0 * i + 1) * pi / (2.0 * n);
        const bool real_pole = n % 2 == 1 && i == n >> 1;
        const cplx c(-std::sinh(mu) * std::sin(theta), real_pole ? 0.0 : std::cosh(mu) * std::cos(theta));
        h.p[i] = ws / c;
        if (!real_pole) h.z[h.zeros++] = {0.0, ws / std::cos(theta)};
    }
}

// See TFilter::elliptic.
void elliptic(prototype &h, int n, double ripple_db, double stopband_db) {
    const double eps_p = std::sqrt(std::expm1(std::log(10.0) * ripple_db / 10));
    const double eps_s = std::sqrt(std::pow(10.0, stopband_db / 10) - 1);
    const modulus m1 = from_k(eps_p / eps_s);
    const modulus m = modulus_of_nome(log_nome(m1) / n);
    const double K = complete_integral(m), K1 = complete_integral(m1);
    const double v0 = K * incomplete_integral(std::atan(1 / eps_p), {m1.kc, m1.k}) / (n * K1);
    const jacobi v = jacobi_functions(v0, {m.kc, m.k});
    h.poles = 0;
    h.zeros = 0;
    for (int i = n - 1; i >= 0; i -= 2) {
        const jacobi u = jacobi_functions(i * K / n, m);
        const double d = 1 - (u.dn * v.sn) * (u.dn * v.sn);
        const double re = -(u.cn * u.dn * v.sn * v.cn) / d, im = u.sn * v.dn / d;
        if (i == 0) {
            h.p[h.poles++] = {re, 0.0};
            continue;
        }
        h.p[h.poles++] = {re, im};
        h.p[h.poles++] = {re, -im};
        h.z[h.zeros++] = {0.0, 1 / (m.k * u.sn)};
        h.z[h.zeros++] = {0.0, -1 / (m.k * u.sn)};
    }
    double g = n % 2 ? 1.0 : 1 / std::sqrt(1 + eps_p * eps_p);
    for (int i = 0; i < h.poles; i++) g *= std::abs(h.p[i]);
    for (int i = 0; i < h.zeros; i++) g /= std::abs(h.z[i]);
    const double target = minus_3_db();
    double lo = 1, hi = 1 / m.k;
    for (int i = 0; i < 200; i++) {
        const double mid = (lo + hi) / 2;
        if (mid <= lo || mid >= hi) break;
        (g * g * power(h, mid) > target ? lo : hi) = mid;
    }
    const double w3 = (lo + hi) / 2;
    for (int i = 0; i < h.poles; i++) h.p[i] /= w3;
    for (int i = 0; i < h.zeros; i++) h.z[i] /= w3;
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
        h.poles = n;
        butterworth_poles(static_cast<unsigned>(n), h.p);
        return normalise(h);
    case Chebyshev:
        if (!(d.ripple_db >= least_ripple_db && d.ripple_db <= largest_ripple_db)) return false;
        h.poles = n;
        chebyshev_poles(static_cast<unsigned>(n), d.ripple_db, h.p);
        return normalise(h);
    case Bessel: {
        const cplx *roots = bessel_upper_roots(n);
        if (!roots) return false;
        // As TFilter::bessel lays them out: each pair, then the real root or the last pair.
        const int factors = (n - 1) / 2;
        for (int k = 0; k < factors; k++) {
            h.p[2 * k] = roots[k];
            h.p[2 * k + 1] = std::conj(roots[k]);
        }
        h.p[2 * factors] = n % 2 ? cplx(roots[factors].real(), 0.0) : roots[factors];
        if (n % 2 == 0) h.p[2 * factors + 1] = std::conj(roots[factors]);
        h.poles = n;
        sort_descending(h.p, n);
        return normalise(h);
    }
    case InverseChebyshev:
        if (!(d.stopband_db > least_stopband_db && d.stopband_db <= largest_stopband_db)) return false;
        inverse_chebyshev(h, n, d.stopband_db);
        return true;
    case Elliptic:
        if (!(d.stopband_db > least_stopband_db && d.stopband_db <= largest_stopband_db)) return false;
        if (!(d.ripple_db >= least_ripple_db && d.ripple_db < design_point_db && d.stopband_db > d.ripple_db))
            return false;
        elliptic(h, n, d.ripple_db, d.stopband_db);
        return true;
    default:
        return false;
    }
}

// The x in [a, b] where f is largest, from samples refined by golden
// sections around the largest; b is sampled exactly.
struct extreme {
    double x, f;
};
template <class F> extreme largest(F f, double a, double b, int samples) {
    extreme best{b, f(b)};
    int at = samples;
    for (int i = 0; i < samples; i++) {
        const double x = a + (b - a) * i / samples;
        const double v = f(x);
        if (v > best.f) best = {x, v}, at = i;
    }
    double lo = a + (b - a) * std::max(0, at - 1) / samples, hi = a + (b - a) * std::min(samples, at + 1) / samples;
    const double r = (std::sqrt(5.0) - 1) / 2;
    double x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo), f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < refinements; i++) {
        if (f1 > f2) {
            hi = x2, x2 = x1, f2 = f1;
            x1 = hi - r * (hi - lo), f1 = f(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2;
            x2 = lo + r * (hi - lo), f2 = f(x2);
        }
    }
    if (f1 > best.f) best = {x1, f1};
    if (f2 > best.f) best = {x2, f2};
    return best;
}

// The class's map from a frequency in Hz to the prototype's rad/s, and back
// on the side (below or above a band's centre) of a given frequency.
struct frequency_map {
    filter_class c;
    double f0, bw;
    double to_prototype(double f) const {
        switch (c) {
        case Lowpass: return f / f0;
        case Highpass: return f0 / f;
        case Bandpass: return std::fabs(f * f - f0 * f0) / (f * bw);
        default: return f * bw / std::fabs(f0 * f0 - f * f);
        }
    }
    double to_hz(double w, double side) const {
        const bool upper = side > f0;
        switch (c) {
        case Lowpass: return w * f0;
        case Highpass: return f0 / w;
        case Bandpass: {
            const double h = w * bw / 2;
            return (upper ? h : -h) + std::sqrt(h * h + f0 * f0);
        }
        default: {
            if (!(w > 0)) return upper ? std::numeric_limits<double>::infinity() : 0.0;
            const double h = bw / (2 * w);
            return (upper ? h : -h) + std::sqrt(h * h + f0 * f0);
        }
        }
    }
};

// The design's poles, normalised to its f0 = 1: the class's transformation
// of the prototype's.
int design_poles(filter_class c, const prototype &h, double relative_bw, cplx *out) {
    int count = 0;
    for (int i = 0; i < h.poles; i++) {
        cplx p = h.p[i];
        if (c == Highpass || c == Bandstop) p = 1.0 / p;
        if (c == Lowpass || c == Highpass) {
            out[count++] = p;
            continue;
        }
        // s^2 - p b s + 1 = 0
        const cplx pb = p * relative_bw, root = std::sqrt(pb * pb - 4.0);
        out[count++] = (pb + root) / 2.0;
        out[count++] = (pb - root) / 2.0;
    }
    return count;
}

// The group delay of poles at w: sum of -sigma / (sigma^2 + (w - omega)^2);
// zeros on the j w axis add none.
double group_delay(const cplx *p, int n, double w) {
    double t = 0;
    for (int i = 0; i < n; i++) {
        const double dw = w - p[i].imag();
        t += -p[i].real() / (p[i].real() * p[i].real() + dw * dw);
    }
    return t;
}

constexpr int delay_samples = 64;

double delay_spread_pct(filter_class c, const prototype &h, const frequency_map &map, const filter_mask &m) {
    cplx p[2 * max_mask_order];
    const int n = design_poles(c, h, map.bw / map.f0, p);
    double lo = std::numeric_limits<double>::infinity(), hi = 0;
    const auto sample = [&](double w) {
        const double t = group_delay(p, n, w);
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    };
    // Over [a, b] in the design's frequency relative to f0; b infinite as 1/t.
    const auto band = [&](double a, double b) {
        for (int i = 0; i <= delay_samples; i++) {
            const double u = static_cast<double>(i) / delay_samples;
            sample(std::isfinite(b) ? a + (b - a) * u : a / std::max(u, far_fraction));
        }
    };
    const double inf = std::numeric_limits<double>::infinity();
    double reference = 0;
    switch (c) {
    case Lowpass:
        band(0, m.pass[0] / map.f0);
        reference = group_delay(p, n, 0);
        break;
    case Highpass:
        band(m.pass[0] / map.f0, inf);
        reference = hi;
        break;
    case Bandpass:
        band(m.pass[0] / map.f0, m.pass[1] / map.f0);
        reference = group_delay(p, n, 1);
        break;
    default:
        band(0, m.pass[0] / map.f0);
        band(m.pass[1] / map.f0, inf);
        reference = group_delay(p, n, 0);
    }
    return 100 * (hi - lo) / reference;
}

struct band_edges {
    double pass_w, pass_side;   // the prototype's pass edge and the Hz it comes from
    double stop_w, stop_side;
};

band_edges edges_of(filter_class c, const frequency_map &map, const filter_mask &m) {
    const int n = mask_edges(c);
    band_edges e{0, m.pass[0], std::numeric_limits<double>::infinity(), m.stop[0]};
    for (int i = 0; i < n; i++) {
        const double wp = map.to_prototype(m.pass[i]), ws = map.to_prototype(m.stop[i]);
        if (wp > e.pass_w) e.pass_w = wp, e.pass_side = m.pass[i];
        if (ws < e.stop_w) e.stop_w = ws, e.stop_side = m.stop[i];
    }
    return e;
}

int samples_for(const prototype &h) { return std::max(least_samples, samples_per_pole * h.poles); }

// The peak power over the pass band and the 3 dB point, where every
// response here has it.
double peak_power(const prototype &h, double pass_w) {
    return largest([&](double w) { return power(h, w); }, 0, std::max(1.0, pass_w), samples_for(h)).f;
}

mask_verdict judge_prototype(filter_class c, const prototype &h, const frequency_map &map, const filter_mask &m) {
    mask_verdict v{};
    v.designable = true;
    const band_edges e = edges_of(c, map, m);
    const double peak = peak_power(h, e.pass_w);
    const extreme pass = largest([&](double w) { return -power(h, w); }, 0, e.pass_w, samples_for(h));
    // The stop band [ws, infinity) as ws / t, t in (0, 1].
    const extreme stop = largest([&](double t) { return power(h, e.stop_w / std::max(t, far_fraction)); }, 0, 1,
                                 samples_for(h));
    v.margin_pass_db = m.ap_db - db(peak / -pass.f);
    v.margin_stop_db = db(peak / stop.f) - m.as_db;
    v.worst_pass_hz = map.to_hz(pass.x, e.pass_side);
    v.worst_stop_hz = map.to_hz(e.stop_w / std::max(stop.x, far_fraction), e.stop_side);
    v.delay_pct = delay_spread_pct(c, h, map, m);
    return v;
}

// The odd band-pass's real pole must stay one section (see the design checks).
constexpr double bandwidth_margin = 1e-6;
bool band_fits(filter_class c, const prototype &h, const design_point &d) {
    if (c != Bandpass || h.poles % 2 == 0) return true;
    double sigma = 0;
    for (int i = 0; i < h.poles; i++)
        if (h.p[i].imag() == 0) sigma = h.p[i].real();
    return d.bandwidth <= 2 * d.freq / std::fabs(sigma) * (1 - bandwidth_margin);
}

frequency_map map_of(filter_class c, const design_point &d) { return {c, d.freq, d.bandwidth}; }

// The design frequency and bandwidth that put the prototype's -3 dB point
// w3 times the pass edge (a band-stop's edges narrowed as the requirement
// has them).
void place(filter_class c, const prototype_requirement &r, double w3, design_point &d) {
    switch (c) {
    case Lowpass: d.freq = r.pass[0] * w3; break;
    case Highpass: d.freq = r.pass[0] / w3; break;
    case Bandpass:
        d.freq = std::sqrt(r.pass[0] * r.pass[1]);
        d.bandwidth = (r.pass[1] - r.pass[0]) * w3;
        break;
    default:
        d.freq = std::sqrt(r.pass[0] * r.pass[1]);
        d.bandwidth = (r.pass[1] - r.pass[0]) / w3;
    }
}

int opamps_of(circuit_class k, filter_class c, int order) {
    if (k == ZDomain) return 0;
    const int poles = c == Bandpass || c == Bandstop ? 2 * order : order;
    return poles / 2;   // one per second-order stage; the odd order's lag is passive
}

// The 3 dB point over the pass edge where the program normalises: an even
// Chebyshev is 3 dB below its value at 0 rad/s, a trough of its ripple, so
// ripple + 3 dB below the peak: eps T_n(w3) = sqrt((1 + eps^2) 10^0.3 - 1).
double program_w3(shape_class s, int n, const mask_placement &p) {
    if (s != Chebyshev || n % 2) return p.w3;
    const double eps2 = std::expm1(p.ripple_db * std::log(10.0) / 10);
    return std::cosh(std::acosh(std::sqrt(((1 + eps2) / minus_3_db() - 1) / eps2)) / n);
}

// The program's own prototype can miss the closed forms' placement by a
// little (its asinh to 1e-3, its 3 dB point by interpolation): with slack
// left in one band, the 3 dB point moves until both margins are equal.
constexpr double rebalance_span = 1.1;
void rebalance(filter_class c, const prototype_requirement &r, const prototype &h, double w3, const filter_mask &m,
               design_point &d, mask_verdict &v) {
    double lo = w3 / rebalance_span, hi = w3 * rebalance_span;   // the pass margin grows with w3
    design_point t = d;
    for (int i = 0; i < halvings; i++) {
        const double mid = std::sqrt(lo * hi);
        place(c, r, mid, t);
        if (!band_fits(c, h, t)) break;
        const mask_verdict u = judge_prototype(c, h, map_of(c, t), m);
        (u.margin_pass_db < u.margin_stop_db ? lo : hi) = mid;
        if (u.meets() && std::fabs(u.margin_pass_db - u.margin_stop_db) < rebalance_tolerance_db) break;
    }
    place(c, r, std::sqrt(lo * hi), t);
    if (!band_fits(c, h, t)) return;
    const mask_verdict u = judge_prototype(c, h, map_of(c, t), m);
    if (!u.meets()) return;
    d = t;
    v = u;
}

order_row row_by_degree(filter_class c, shape_class s, const filter_mask &m, const prototype_requirement &r) {
    order_row row{};
    row.design.shape = s;
    const int least = least_order(s, m.ap_db, m.as_db, r.omega_s);
    if (least == 0) return row;
    for (int n = least; n <= std::min(least + 1, highest_order(c)); n++) {
        const mask_placement p = place_in_mask(s, n, m.ap_db, m.as_db, r.omega_s);
        design_point d{s, n, 0, 0, p.ripple_db, p.stopband_db};
        place(c, r, program_w3(s, n, p), d);
        prototype h;
        if (!program_prototype(c, d, h) || !band_fits(c, h, d)) continue;
        mask_verdict v = judge_prototype(c, h, map_of(c, d), m);
        if (!v.meets() && v.margin_pass_db + v.margin_stop_db >= 0) rebalance(c, r, h, program_w3(s, n, p), m, d, v);
        if (!v.meets()) continue;
        row.design = d;
        row.raised = n > least;
        row.verdict = v;
        return row;
    }
    row.design.order = 0;
    return row;
}

// The largest x in [lo, hi] with ok(x), ok falling from true to false,
// halving on a logarithmic scale; lo when none.
template <class Ok> double last_true(Ok ok, double lo, double hi) {
    for (int i = 0; i < halvings; i++) {
        const double mid = std::sqrt(lo * hi);
        (ok(mid) ? lo : hi) = mid;
    }
    return lo;
}

// Bessel: for each order, the prototype pass edge x (the pass edge at x
// rad/s, the stop edge at x omega_s) must have A(x) <= Ap, A(x ws) >= As
// and the delay spread within its limit; the attenuation rises and the
// delay flattens monotonically, so each bound is one halving. The design
// takes the geometric mean of the bounds.
order_row bessel_row(filter_class c, const filter_mask &m, const prototype_requirement &r) {
    order_row row{};
    row.design.shape = Bessel;
    for (int n = 1; n <= highest_order(c); n++) {
        design_point d{Bessel, n, 0, 0, 0, 0};
        prototype h;
        if (!program_prototype(c, d, h)) continue;
        const double peak = power(h, 0);
        const auto below = [&](double db_limit) {
            return [&, db_limit](double w) { return db(peak / power(h, w)) <= db_limit; };
        };
        const double xp = last_true(below(m.ap_db), lowest_omega, highest_omega);
        const double xs = last_true(below(m.as_db), lowest_omega, highest_omega) / r.omega_s;
        if (!(xs <= xp)) continue;
        double hi = xp;
        if (m.delay_pct > 0) {
            const auto flat = [&](double x) {
                design_point t = d;
                place(c, r, 1 / x, t);
                return delay_spread_pct(c, h, map_of(c, t), m) <= m.delay_pct;
            };
            if (!flat(xs)) continue;
            if (!flat(xp)) hi = last_true(flat, xs, xp);
        }
        place(c, r, 1 / std::sqrt(xs * hi), d);
        if (!band_fits(c, h, d)) continue;
        const mask_verdict v = judge_prototype(c, h, map_of(c, d), m);
        if (!v.meets() || (m.delay_pct > 0 && !(v.delay_pct <= m.delay_pct))) continue;
        row.design = d;
        row.verdict = v;
        return row;
    }
    return row;
}

}  // namespace

mask_verdict judge_design(filter_class c, const design_point &d, const filter_mask &m) {
    prototype h;
    if (!program_prototype(c, d, h) || !band_fits(c, h, d)) return mask_verdict{};
    return judge_prototype(c, h, map_of(c, d), m);
}

order_table make_order_table(filter_class c, circuit_class k, const filter_mask &m) {
    order_table t{};
    t.chosen = -1;
    const prototype_requirement r = prototype_requirement_of(c, m);
    for (int i = 0; i < table_responses; i++) {
        const shape_class s = table_order[i];
        order_row &row = t.rows[i];
        row = s == Bessel ? bessel_row(c, m, r) : row_by_degree(c, s, m, r);
        if (row.design.order == 0) continue;
        row.opamps = opamps_of(k, c, row.design.order);
        if (t.chosen < 0) {
            t.chosen = i;
            continue;
        }
        const order_row &best = t.rows[t.chosen];
        if (row.design.order < best.design.order ||
            (row.design.order == best.design.order && row.verdict.delay_pct < best.verdict.delay_pct))
            t.chosen = i;
    }
    return t;
}
