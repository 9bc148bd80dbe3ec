#include "circuits/As_built.h"

#include <cfloat>
#include <cmath>
#include <complex>
#include <functional>

#include "io/Constants.h"
#include "circuits/Circuit_relations.h"
#include "circuits/Gbw_sweep.h"
#include "circuits/Stage_circuit.h"
#include "circuits/Stage_response.h"
#include "circuits/State_variable.h"
#include "io/Decibels.h"

namespace {

using cplx = std::complex<double>;

double signed_magnitude(cplx g) { return g.real() < 0 ? -std::abs(g) : std::abs(g); }

// The dominant pair x^2 + u x + v of a denominator in x = s T, found from
// the design's own pair.
struct pair_factor {
    bool found;
    double u, v;
};
pair_factor dominant_pair(const std::vector<double> &a, double q) {
    double u = 1 / q, v = 1;
    if (!quadratic_factor(a, u, v) || !(v > 0) || !(u > 0)) return {false, 0, 0};
    return {true, u, v};
}

// f0 and q of the pair, as a stage's figures give them.
struct pair_figures {
    double f0, q;
};
pair_figures figures_of(const pair_factor &p, double scale) {
    const double w = std::sqrt(p.v);
    return {w * scale / two_pi, w / p.u};
}

bool within(const pair_figures &r, double f0_ref, double q_ref) {
    return std::fabs(r.f0 / f0_ref - 1) <= gbw_tolerance && std::fabs(r.q / q_ref - 1) <= gbw_tolerance;
}

// The sweep's f0 and q differ from the whole system's by up to 5e-14 (1 +
// q)^2 of themselves (measured over every class and circuit, every step of
// every search): the pair's real part u = 1/q comes with an absolute error
// that grows with q, and q's relative error is q times that. Where a leading
// coefficient sits at the vanishing threshold and only one of them drops
// it, far from the tolerance, they differ by 4e-13 (1 + q)^2. A decision
// closer than 1e-12 (1 + q)^2 to the tolerance is taken again on the whole
// system, so that the search takes the same steps.
constexpr double decision_guard = 1e-12;  // times (1 + q)^2

enum class verdict { within, outside, too_close };
verdict sweep_verdict(const pair_factor &p, double scale, double f0_ref, double q_ref) {
    if (!p.found) return verdict::too_close;
    const double guard = decision_guard * (1 + q_ref) * (1 + q_ref);
    const pair_figures r = figures_of(p, scale);
    const double f0_error = std::fabs(r.f0 / f0_ref - 1) - gbw_tolerance;
    const double q_error = std::fabs(r.q / q_ref - 1) - gbw_tolerance;
    if (f0_error > guard || q_error > guard) return verdict::outside;
    if (f0_error < -guard && q_error < -guard) return verdict::within;
    return verdict::too_close;
}

}  // namespace

stage_figures realised(const built_stage &s, const opamp_model &m) {
    const nodal_system n(stage_circuit(s, 1, input_node), m);
    const double scale = 1 / s.T;  // x = s T: the design's pair sits on |x| = 1
    const std::vector<double> a = denominator(n, scale);
    const bool passive = s.kind == stage_kind::rc_lag;
    if (passive) {
        // D = x + r, or with a buffer's one-pole op-amp (x + r)(x + p):
        // the root nearest the design's x = -1 is the lag's.
        double r = std::nan("");
        if (a.size() == 2) r = a[0] / a[1];
        if (a.size() == 3 && s.buffered) {
            const double d = a[1] * a[1] - 4 * a[2] * a[0];
            if (d >= 0) {
                const double r1 = (a[1] - std::sqrt(d)) / (2 * a[2]), r2 = (a[1] + std::sqrt(d)) / (2 * a[2]);
                r = std::fabs(std::log(r1)) < std::fabs(std::log(r2)) ? r1 : r2;
            }
        }
        if (!(r > 0)) return {false, 0, 0, 0};
        const cplx x(0, r);
        const double gain =
            s.fclass == Highpass ? signed_magnitude(transfer(n, x * scale) * (x + r) / x) : transfer(n, 0.0);
        return {r > 0, r * scale / two_pi, 0, gain};
    }
    const pair_factor p = dominant_pair(a, s.q);
    if (!p.found) return {false, 0, 0, 0};
    const pair_figures figures = figures_of(p, scale);
    const double u = p.u, v = p.v, w = std::sqrt(v);
    const cplx x(0, w);
    double gain;
    if (s.Tz > 0) {
        // N = a x^2 + c over D = x^2 + u x + v: c = v H(0) and, as D(j w) =
        // j u w, a = (c - j u w H(j w)) / v, the high-frequency limit.
        const double c = v * transfer(n, 0.0), a = ((c - cplx(0, u * w) * transfer(n, x * scale)) / v).real();
        // the zeros at x^2 = -c/a
        const bool high = reference_of_stage(s.fclass, s.T, s.Tz) == gain_reference::high_frequency;
        return {true, figures.f0, figures.q, high ? a : c / v, std::sqrt(c / a) * scale / two_pi};
    }
    switch (s.fclass) {
    case Lowpass: gain = transfer(n, 0.0); break;
    case Highpass: gain = signed_magnitude(transfer(n, x * scale) * (x * x + u * x + v) / (x * x)); break;
    default: gain = signed_magnitude(transfer(n, x * scale)); break;
    }
    return {true, figures.f0, figures.q, gain};
}

bool within_tolerance(const built_stage &s, const opamp_model &m, double f0_ref, double q_ref) {
    const stage_figures r = realised(s, m);
    if (!r.found) return false;
    if (s.kind == stage_kind::rc_lag) return std::fabs(r.f0 / f0_ref - 1) <= gbw_tolerance;
    return within({r.f0, r.q}, f0_ref, q_ref);
}

gbw_reference reference_of(const built_stage &s) {
    const stage_figures ideal = realised(s, {});
    if (!ideal.found) return {false, 0, 0, false};
    const double f0 = design_f0(s);
    if (within({ideal.f0, ideal.q}, f0, s.q)) return {true, f0, s.q, false};
    return {true, ideal.f0, ideal.q, true};
}

double least_accepted(double f0, const std::function<bool(double)> &ok) {
    double hi = 10 * f0;
    while (!ok(hi)) {
        hi *= 10;
        if (hi > 1e13 * f0) return std::nan("");
    }
    double lo = hi / 10;
    while (ok(lo)) {
        hi = lo;
        lo /= 10;
        if (lo < 1e-3 * f0) return hi;
    }
    while (hi / lo > 1 + 1e-9) {
        const double mid = std::sqrt(lo * hi);
        if (ok(mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

double least_gbw(const built_stage &s, bool *against_ideal, const opamp_model &rest) {
    if (against_ideal) *against_ideal = false;
    if (s.kind == stage_kind::rc_lag && !s.buffered) return 0;
    if (s.kind == stage_kind::rc_lag)
        return least_accepted(design_f0(s), [&](double gbw) {
            return within_tolerance(s, {gbw}, design_f0(s), 0);
        });
    const gbw_reference ref = reference_of(s);
    if (!ref.found) return std::nan("");
    if (against_ideal) *against_ideal = ref.against_ideal;
    // Every step of the search from the one sweep, but where it is too close
    // to call; then from the whole system, as `within_tolerance` would.
    const gbw_sweep sweep(s, rest);
    const double scale = 1 / s.T;
    return least_accepted(design_f0(s), [&](double gbw) {
        if (sweep.usable()) {
            const verdict v = sweep_verdict(dominant_pair(sweep.denominator(gbw), s.q), scale, ref.f0, ref.q);
            if (v != verdict::too_close) return v == verdict::within;
        }
        const pair_factor p = dominant_pair(sweep.whole_denominator(gbw), s.q);
        return p.found && within(figures_of(p, scale), ref.f0, ref.q);
    });
}

// Every stage is driven by the one before through an op-amp's output, a
// voltage source, and the lag comes last, unloaded: the cascade's response
// is the product of the stages' own, each a small system (but for an
// output resistance).
std::vector<double> cascade_magnitude(const std::vector<built_stage> &stages, const opamp_model &m,
                                      const std::vector<double> &frequencies) {
    // An op-amp's output resistance is loaded by the stage after it: the
    // whole cascade is one system.
    if (m.rout > 0 && !stages.empty()) {
        const nodal_system whole(cascade_circuit(stages), m);
        std::vector<double> out(frequencies.size());
        for (std::size_t i = 0; i < frequencies.size(); i++)
            out[i] = frequencies[i] == 0 ? std::fabs(transfer(whole, 0.0))
                                         : std::abs(transfer(whole, cplx(0, two_pi * frequencies[i])));
        return out;
    }
    std::vector<double> omega(frequencies.size()), squared(frequencies.size(), 1.0);
    for (std::size_t i = 0; i < frequencies.size(); i++) omega[i] = two_pi * frequencies[i];
    std::vector<stage_response> responses;
    responses.reserve(stages.size());
    int number = 1;
    for (const built_stage &s : stages) {
        responses.emplace_back(s, number++, m);
        responses.back().multiply_squared(omega, squared);
    }
    // One square root for the cascade; a product of squares outside the
    // normal range of a double is taken again as the product of magnitudes.
    std::vector<double> out(frequencies.size());
    for (std::size_t i = 0; i < frequencies.size(); i++) {
        if (squared[i] >= DBL_MIN && squared[i] <= DBL_MAX) {
            out[i] = std::sqrt(squared[i]);
            continue;
        }
        out[i] = 1;
        for (stage_response &r : responses) out[i] *= r.magnitude(omega[i]);
    }
    return out;
}

namespace {

// One frequency: the whole system solved, cheaper than fitting circles.
double eliminated_magnitude(const std::vector<built_stage> &stages, const opamp_model &m, double hz) {
    if (m.rout > 0) return cascade_magnitude(stages, m, {hz})[0];
    double gain = 1;
    int number = 1;
    for (const built_stage &s : stages) {
        const nodal_system n(stage_circuit(s, number++, input_node), m);
        gain *= hz == 0 ? std::fabs(transfer(n, 0.0)) : std::abs(transfer(n, cplx(0, two_pi * hz)));
    }
    return gain;
}

}  // namespace

double passband_gain_db(const std::vector<built_stage> &stages, const opamp_model &m,
                        double centre) {
    if (stages.empty()) return 0;
    double gain;
    switch (stages.front().fclass) {
    case Lowpass:
    case Bandstop: gain = eliminated_magnitude(stages, m, 0); break;
    case Highpass:
        gain = 1;
        for (const built_stage &s : stages) gain *= std::fabs(realised(s, m).gain);
        break;
    default: gain = eliminated_magnitude(stages, m, centre); break;
    }
    return amplitude_db(gain);
}
