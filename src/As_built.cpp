/*
 * Works out what a stage does as built, from its component values and an op-amp model. realised
 * reads pole frequency, quality factor and gain off the circuit's transfer function;
 * within_tolerance holds these against reference figures, and least_gbw searches on it for the
 * smallest gain-bandwidth that still passes. The cascade functions multiply the stages' responses
 * together and give the pass-band gain in decibels.
 */
#include "As_built.h"

#include <cmath>
#include <complex>

#include "Constants.h"
#include "Circuit_relations.h"
#include "Stage_circuit.h"

namespace {

using cplx = std::complex<double>;

double signed_magnitude(cplx g) { return g.real() < 0 ? -std::abs(g) : std::abs(g); }

}  // namespace

stage_figures realised(const built_stage &s, const opamp_model &m) {
    const nodal_system n(stage_circuit(s, 1, input_node), m);
    const double scale = 1 / s.T;  // x = s T: the design's pair sits on |x| = 1
    const std::vector<double> a = denominator(n, scale);
    const bool passive = s.kind == stage_kind::rc_lag;
    if (passive) {
        if (a.size() != 2) return {false, 0, 0, 0};
        // D = x + r; the high-pass gain is H (x + r) / x at x = j r.
        const double r = a[0] / a[1];
        const cplx x(0, r);
        const cplx h = transfer(n, x * scale);
        const double gain =
            s.fclass == Highpass ? signed_magnitude(h * (x + r) / x) : transfer(n, 0).real();
        return {r > 0, r * scale / two_pi, 0, gain};
    }
    // The search starts from the design's own factor x^2 + x/q + 1. If it ends with u = 1.1 and v
    // = 1.21, then w = 1.1 and w / u = 1: the pair sits 10% above the design frequency with a
    // quality factor of 1.
    double u = 1 / s.q, v = 1;
    if (!quadratic_factor(a, u, v) || !(v > 0) || !(u > 0)) return {false, 0, 0, 0};
    const double w = std::sqrt(v);
    const cplx x(0, w);
    const cplx h = transfer(n, x * scale);
    double gain;
    // For a high-pass, multiplying h by the pair's quadratic and dividing by x^2 leaves the gain
    // far above the corner.
    switch (s.fclass) {
    case Lowpass: gain = transfer(n, 0).real(); break;
    case Highpass: gain = signed_magnitude(h * (x * x + u * x + v) / (x * x)); break;
    default: gain = signed_magnitude(h); break;
    }
    return {true, w * scale / two_pi, w / u, gain};
}

bool within_tolerance(const built_stage &s, const opamp_model &m, double f0_ref, double q_ref) {
    const stage_figures r = realised(s, m);
    if (!r.found) return false;
    // Written as a negated comparison so that a NaN ratio fails too.
    if (!(std::fabs(r.f0 / f0_ref - 1) <= gbw_tolerance)) return false;
    return s.kind == stage_kind::rc_lag || std::fabs(r.q / q_ref - 1) <= gbw_tolerance;
}

double least_gbw(const built_stage &s, bool *against_ideal) {
    if (against_ideal) *against_ideal = false;
    if (s.kind == stage_kind::rc_lag) return 0;
    double f0_ref = design_f0(s), q_ref = s.q;
    // If the stage misses its design even with the default model, its own figures with that model
    // become the reference, and only the further shift is judged.
    if (!within_tolerance(s, {}, f0_ref, q_ref)) {
        const stage_figures ideal = realised(s, {});
        if (!ideal.found) return std::nan("");
        f0_ref = ideal.f0;
        q_ref = ideal.q;
        if (against_ideal) *against_ideal = true;
    }
    auto ok = [&](double gbw) { return within_tolerance(s, {gbw}, f0_ref, q_ref); };
    const double f0 = design_f0(s);
    double hi = 10 * f0;
    while (!ok(hi)) {
        hi *= 10;
        if (hi > 1e13 * f0) return std::nan("");
    }
    // Go down in decades until lo fails and hi passes, the bracket the bisection needs: with f0 =
    // 1000, passing at 10000 and failing at 1000, the first midpoint is 3162.
    double lo = hi / 10;
    while (ok(lo)) {
        hi = lo;
        lo /= 10;
        if (lo < 1e-3 * f0) return hi;
    }
    // Bisection on log GBW to a relative width of 1e-9.
    while (hi / lo > 1 + 1e-9) {
        const double mid = std::sqrt(lo * hi);
        if (ok(mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

// Every stage is driven by the one before through an op-amp's output, a
// voltage source, and the lag comes last, unloaded: the cascade's response
// is the product of the stages' own, each a small system.
std::vector<double> cascade_magnitude(const std::vector<built_stage> &stages, const opamp_model &m,
                                      const std::vector<double> &frequencies) {
    std::vector<double> out(frequencies.size(), 1.0);
    int number = 1;
    for (const built_stage &s : stages) {
        const nodal_system n(stage_circuit(s, number++, input_node), m);
        for (std::size_t i = 0; i < frequencies.size(); i++)
            out[i] *= std::abs(transfer(n, cplx(0, two_pi * frequencies[i])));
    }
    return out;
}

double passband_gain_db(const std::vector<built_stage> &stages, const opamp_model &m,
                        double centre) {
    if (stages.empty()) return 0;
    double gain;
    switch (stages.front().fclass) {
    case Lowpass: gain = cascade_magnitude(stages, m, {0.0})[0]; break;
    case Highpass:
        gain = 1;
        for (const built_stage &s : stages) gain *= std::fabs(realised(s, m).gain);
        break;
    default: gain = cascade_magnitude(stages, m, {centre})[0]; break;
    }
    return 20 * std::log10(gain);
}
