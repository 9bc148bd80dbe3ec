#include "engine/Order_table.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "engine/Calcs.h"
#include "io/Constants.h"
#include "engine/Elliptic_functions.h"
#include "engine/Least_order.h"
#include "engine/Program_prototype.h"
#include "engine/Prototypes.h"
#include "io/Decibels.h"

const shape_class table_order[table_responses] = {Butterworth, Chebyshev, InverseChebyshev, Elliptic, Bessel};

namespace {

using cplx = std::complex<double>;
using namespace program_prototypes;

// The far end of a band that reaches infinity, as a fraction of its edge's
// reciprocal.
constexpr double far_fraction = 1e-7;
// Halvings of a bracket on a logarithmic scale.
constexpr int halvings = 60;
// How near equal a rebalanced design's two margins are, dB.
constexpr double rebalance_tolerance_db = 1e-4;
// How near a band's edge and its ripple are taken to be equally deep, dB.
constexpr double equal_depth_db = 1e-9;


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

constexpr int delay_samples = 16;
constexpr int most_samples = 2 * (delay_samples + 1);

// The group delay at every w[j], pole by pole so that the samples run side
// by side. The poles come in conjugate pairs; a pair -sigma +- j omega adds
// sigma (2 sigma^2 + a^2 + b^2) / ((sigma^2 + a^2)(sigma^2 + b^2)),
// a = w - omega, b = w + omega, a real pole sigma / (sigma^2 + w^2).
void group_delays(const cplx *p, int n, const double *w, int count, double *t) {
    std::fill(t, t + count, 0.0);
    for (int i = 0; i < n; i++) {
        const double sigma = -p[i].real(), sigma2 = sigma * sigma, omega = p[i].imag();
        if (omega < 0) continue;
        if (omega == 0) {
            for (int j = 0; j < count; j++) t[j] += sigma / (sigma2 + w[j] * w[j]);
            continue;
        }
        for (int j = 0; j < count; j++) {
            const double a = w[j] - omega, b = w[j] + omega, a2 = sigma2 + a * a, b2 = sigma2 + b * b;
            t[j] += sigma * (a2 + b2) / (a2 * b2);
        }
    }
}

double delay_spread_pct(filter_class c, const prototype &h, const frequency_map &map, const filter_mask &m) {
    cplx p[2 * max_mask_order];
    const int n = design_poles(c, h, map.bw / map.f0, p);
    double w[most_samples];
    int count = 0;
    // Over [a, b] in the design's frequency relative to f0; b infinite as 1/t.
    const auto band = [&](double a, double b) {
        for (int i = 0; i <= delay_samples; i++) {
            const double u = static_cast<double>(i) / delay_samples;
            w[count++] = std::isfinite(b) ? a + (b - a) * u : a / std::max(u, far_fraction);
        }
    };
    switch (c) {
    case Lowpass: band(0, m.pass[0] / map.f0); break;
    case Highpass: band(m.pass[0] / map.f0, inf); break;
    case Bandpass: band(m.pass[0] / map.f0, m.pass[1] / map.f0); break;
    default:
        band(0, m.pass[0] / map.f0);
        band(m.pass[1] / map.f0, inf);
    }
    double t[most_samples];
    group_delays(p, n, w, count, t);
    double lo = std::numeric_limits<double>::infinity(), hi = 0;
    for (int j = 0; j < count; j++) {
        lo = std::min(lo, t[j]);
        hi = std::max(hi, t[j]);
    }
    const double reference = c == Highpass ? hi : group_delay(p, n, c == Bandpass ? 1 : 0);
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

mask_verdict judge_prototype(filter_class c, const prototype &h, const frequency_map &map, const filter_mask &m) {
    mask_verdict v{};
    v.designable = true;
    const band_edges e = edges_of(c, map, m);
    const double peak = power(h, 0) * h.peak_over_dc;
    // The pass band's worst point is its edge or a trough within it, the
    // stop band's its edge or a peak beyond it. An edge placed on the ripple
    // is as deep as it to within rounding: the edge is named then.
    double pass_db = power_db(peak / power(h, e.pass_w)), pass_w = e.pass_w;
    if (e.pass_w >= h.first_trough) {
        const double trough_db = -power_db(h.trough);
        if (trough_db > pass_db + equal_depth_db) pass_w = h.first_trough;
        pass_db = std::max(pass_db, trough_db);
    }
    double stop_db = power_db(peak / power(h, e.stop_w)), stop_w = e.stop_w;
    if (h.stop_level > 0 && e.stop_w <= h.last_stop_peak) {
        const double stop_peak_db = -power_db(h.stop_level);
        if (stop_peak_db < stop_db - equal_depth_db && std::isfinite(h.last_stop_peak)) stop_w = h.last_stop_peak;
        stop_db = std::min(stop_db, stop_peak_db);
    }
    v.margin_pass_db = m.ap_db - pass_db;
    v.margin_stop_db = stop_db - m.as_db;
    v.worst_pass_hz = map.to_hz(pass_w, e.pass_side);
    v.worst_stop_hz = map.to_hz(stop_w, e.stop_side);
    v.delay_pct = delay_spread_pct(c, h, map, m);
    return v;
}

bool band_fits(filter_class c, const prototype &h, const design_point &d) {
    if ((c != Bandpass && c != Bandstop) || h.poles % 2 == 0) return true;
    double sigma = 0;
    for (int i = 0; i < h.poles; i++)
        if (h.p[i].imag() == 0) sigma = std::fabs(h.p[i].real());
    const double widest = c == Bandpass ? 2 * d.freq / sigma : 2 * d.freq * sigma;
    return d.bandwidth <= widest * (1 - bandwidth_margin);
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

// Sallen and Key and Rauch build no stage with a notch: with them the
// responses with zeros, and every band-stop, are designed but not realised.
// The discrete and state-variable circuits build every stage.
bool builds(circuit_class k, filter_class c, shape_class s) {
    return k == ZDomain || k == StateVariable || (c != Bandstop && s != InverseChebyshev && s != Elliptic);
}

int opamps_of(circuit_class k, filter_class c, int order) {
    if (k == ZDomain) return 0;
    const int poles = c == Bandpass || c == Bandstop ? 2 * order : order;
    // one per second-order stage (four in the state-variable one); the odd order's lag is passive
    return k == StateVariable ? 4 * (poles / 2) : poles / 2;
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

order_row row_by_degree(filter_class c, shape_class s, const filter_mask &m, const prototype_requirement &r,
                        const mask_ratios &x) {
    order_row row{};
    row.design.shape = s;
    const int least = least_order(s, x);
    if (least == 0) return row;
    for (int n = least; n <= std::min(least + 1, highest_order(c)); n++) {
        // A Chebyshev's or an elliptic's ripple band ends at the pass edge:
        // where the program's own prototype puts it, not the closed form's.
        const bool own_edge = s == Chebyshev || s == Elliptic;
        const mask_placement p = order_placement(s, n, x);
        design_point d{s, n, 0, 0, p.ripple_db, p.stopband_db};
        prototype h;
        if (!program_prototype(c, d, h)) continue;
        const double w3 = own_edge ? 1 / h.ripple_edge : p.w3;
        place(c, r, w3, d);
        if (!band_fits(c, h, d)) continue;
        mask_verdict v = judge_prototype(c, h, map_of(c, d), m);
        if (!v.meets() && v.margin_pass_db + v.margin_stop_db >= 0) rebalance(c, r, h, w3, m, d, v);
        if (!v.meets()) continue;
        row.design = d;
        row.raised = n > least;
        row.verdict = v;
        return row;
    }
    row.design.order = 0;
    return row;
}

// Where a falling test's outcome is known without asking it: true at and
// below a, false at and beyond b.
struct known_outcome {
    double a = 0, b = std::numeric_limits<double>::infinity();
};

// The largest x in [lo, hi] with ok(x), ok falling from true to false, ok(lo)
// true and ok(hi) false, halving on a logarithmic scale. Once the midpoint
// rounds to lo or hi it stays there, and ok there is known.
template <class Ok> double last_true(Ok ok, double lo, double hi, known_outcome known = {}) {
    for (int i = 0; i < halvings; i++) {
        const double mid = std::sqrt(lo * hi);
        if (mid == lo || mid == hi) break;
        (mid <= known.a || (mid < known.b && ok(mid)) ? lo : hi) = mid;
    }
    return lo;
}

// The low-pass delay's drop 100 (1 - t(x) / t(0)) of n poles rounds to
// within 100 (2n + 13) units in the last place (2^-53 each): each of t's
// terms to 5, their sum to n more, the ratio of two sums, the difference
// and the product. Twice that bound.
double drop_rounding_pct(int n) { return 2 * 100 * (2.0 * n + 13) * 0x1p-53; }
constexpr double drop_newton_tolerance = 1e-13;
constexpr int drop_newton_steps = 30;
// The known outcomes reach this many rounding bounds either side of the
// drop's crossing, at most this share of x.
constexpr double drop_margin = 4;
constexpr double widest_unknown_share = 1e-3;
// A few units in the last place, so that a and b stay apart from x.
constexpr double narrowest_unknown_share = 0x1p-50;

// Where the drop of a Bessel low-pass's delay, rising with x, crosses pct in
// [lo, hi]: Newton's method kept within a shrinking bracket, with
// dt/dx = sum -2 sigma (x - omega) / (sigma^2 + (x - omega)^2)^2. The points
// a and b either side are checked to be clear of the crossing by more than
// the rounding; where one is not, nothing is known.
known_outcome drop_crossing(const prototype &h, double dc_delay, double pct, double lo, double hi) {
    const auto drop = [&](double x, double &slope) {
        double t = 0, dt = 0;
        for (int i = 0; i < h.poles; i++) {
            const double sigma = -h.p[i].real(), dw = x - h.p[i].imag();
            const double den = sigma * sigma + dw * dw, term = sigma / den;
            t += term;
            dt -= 2 * term * dw / den;
        }
        slope = -100 * dt / dc_delay;
        return 100 * (1 - t / dc_delay);
    };
    double x = hi, slope = 0;
    for (int i = 0; i < drop_newton_steps; i++) {
        const double f = drop(x, slope) - pct, step = f / slope;
        if (std::fabs(step) < drop_newton_tolerance * x) {
            x -= step;
            break;
        }
        (f > 0 ? hi : lo) = x;
        double next = x - step;
        if (!(next > lo && next < hi)) next = std::sqrt(lo * hi);
        x = next;
    }
    const double rounding = drop_rounding_pct(h.poles);
    const double share = std::min(widest_unknown_share,
                                  std::max(narrowest_unknown_share, drop_margin * rounding / std::fabs(slope * x)));
    const known_outcome k{x * (1 - share), x * (1 + share)};
    double ignored;
    if (!(drop(k.a, ignored) < pct - rounding) || !(drop(k.b, ignored) > pct + rounding)) return {};
    return k;
}

// Bessel: for each order, the prototype pass edge x (the pass edge at x
// rad/s, the stop edge at x omega_s) must have A(x) <= Ap, A(x ws) >= As
// and the delay spread within its limit; the attenuation rises and the
// delay flattens monotonically, so each bound is one root, found on the
// prototype before its normalisation (which only scales x). The design
// takes the geometric mean of the bounds.
// |B(jx)|^2 / B(0)^2 = 1 + a1 x^2 + ... of a Bessel polynomial B has no
// negative coefficient (a1 = 1 / (2n - 1) for the exact one; the program's
// own roots' is taken), so the pass edge xp, where it reaches 10^(Ap/10),
// lies below sqrt((10^(Ap/10) - 1) / a1). Where the stop edge is not As down
// even from above that point, no x serves, and xp need not be found. The
// slacks keep the bound beyond the search's rounding and tolerance.
constexpr double pass_edge_slack = 1e-6, stop_db_slack = 1e-6;
bool stop_band_out_of_reach(const order_prototype &b, double pass_excess, double stop_ratio, double omega_s) {
    if (!(b.a1 > 0)) return false;
    const cplx s(0.0, std::sqrt(pass_excess / b.a1) * (1 + pass_edge_slack) * omega_s);
    // prod |s - p|^2 / |p|^2
    double at_s = 1;
    for (int k = 0; k < b.unnormalised.poles; k++) at_s *= std::norm(s - b.unnormalised.p[k]);
    return at_s / b.at_zero < stop_ratio;
}

// By the same coefficients, |B(j ws x)|^2 / B(0)^2 - 1 is at most ws^2n times
// its value at x: below the Butterworth degree log G / (2 log ws) no Bessel
// order serves either.
constexpr double degree_slack = 1e-6;
int least_bessel_candidate(const mask_ratios &x) {
    const double degree = exact_order(Butterworth, x);
    if (!(degree > 1)) return 1;
    if (!(degree <= max_mask_order)) return max_mask_order + 1;
    return std::max(1, static_cast<int>(std::ceil(degree * (1 - degree_slack))));
}

// A low-pass Bessel's delay falls monotonically from 0 rad/s, and xs is the
// least pass edge any x may take: where the delay there is already too far
// down on the poles before their normalisation (which only scales the
// frequency), the order cannot serve. The slack keeps the test beyond the
// scaling's rounding.
constexpr double delay_slack = 1e-6;
bool delay_out_of_reach(const prototype &h, double xs, double delay_pct) {
    if (!(delay_pct > 0)) return false;
    const double drop = 100 * (1 - group_delay(h.p, h.poles, xs) / group_delay(h.p, h.poles, 0));
    return drop > delay_pct * (1 + delay_slack) + delay_slack;
}

order_row bessel_row(filter_class c, const filter_mask &m, const prototype_requirement &r, const mask_ratios &x) {
    order_row row{};
    row.design.shape = Bessel;
    // 10^(As/10) less the slack: the ratio of the stop band's least attenuation
    const double stop_ratio = power_ratio(m.as_db - stop_db_slack);
    for (int n = least_bessel_candidate(x); n <= highest_order(c); n++) {
        const order_prototype &b = bessel_of(n);
        if (!b.laid_out) continue;
        const prototype &u = b.unnormalised;
        if (stop_band_out_of_reach(b, x.gp, stop_ratio, r.omega_s)) continue;
        // The stop edge at xp ws must already be As down for any x to serve;
        // the search gives up where a point above xp is not.
        const attenuation_beyond beyond{r.omega_s, stop_ratio};
        const double xp = attenuation_point(u, m.ap_db, &beyond);
        if (!(xp > 0) || !(power_db(power(u, 0) / power(u, xp * r.omega_s)) >= m.as_db)) continue;
        const double xs = std::min(xp, attenuation_point(u, m.as_db) / r.omega_s);
        if (c == Lowpass && delay_out_of_reach(u, xs, m.delay_pct)) continue;
        if (!(b.omega > 0)) continue;
        const prototype &h = b.normalised;
        double lo = xs / b.omega, hi = xp / b.omega;
        design_point d{Bessel, n, 0, 0, 0, 0};
        if (m.delay_pct > 0) {
            // A low-pass Bessel's delay falls monotonically from 0 rad/s.
            const double dc_delay = group_delay(h.p, h.poles, 0);
            const auto flat = [&](double x) {
                if (c == Lowpass) return 100 * (1 - group_delay(h.p, h.poles, x) / dc_delay) <= m.delay_pct;
                design_point t = d;
                place(c, r, 1 / x, t);
                return delay_spread_pct(c, h, map_of(c, t), m) <= m.delay_pct;
            };
            if (!flat(lo)) continue;
            if (!flat(hi))
                hi = last_true(flat, lo, hi, c == Lowpass ? drop_crossing(h, dc_delay, m.delay_pct, lo, hi) : known_outcome{});
        }
        place(c, r, 1 / std::sqrt(lo * hi), d);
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
    const mask_ratios x = ratios_of(m.ap_db, m.as_db, r.omega_s);
    // The least order, ties by the flattest delay; a row the circuit builds
    // before one it does not.
    const auto better = [&](const order_row &a, const order_row &b) {
        if ((a.opamps >= 0) != (b.opamps >= 0)) return a.opamps >= 0;
        if (a.design.order != b.design.order) return a.design.order < b.design.order;
        return a.verdict.delay_pct < b.verdict.delay_pct;
    };
    for (int i = 0; i < table_responses; i++) {
        const shape_class s = table_order[i];
        order_row &row = t.rows[i];
        row = s == Bessel ? bessel_row(c, m, r, x) : row_by_degree(c, s, m, r, x);
        if (row.design.order == 0) continue;
        row.opamps = builds(k, c, s) ? opamps_of(k, c, row.design.order) : -1;
        if (t.chosen < 0 || better(row, t.rows[t.chosen])) t.chosen = i;
    }
    return t;
}
