/*
 * Sweeps the given frequencies over the op-amp outputs and keeps the smallest input peak that
 * brings one of them to its swing or slew limit. The circuits are set up once before the sweep,
 * for the stage outputs and for the inner outputs of state-variable stages. Without an output
 * resistance the stages do not load each other, so their gains are multiplied along the cascade;
 * with one, each gain is solved in the whole cascade. The smallest peak then gives the dynamic
 * range, and the place and kind of limit recorded with it give the warning's text.
 */
#include "circuits/Dynamic_range.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

#include "io/Constants.h"
#include "circuits/Nodal_analysis.h"
#include "circuits/Stage_circuit.h"
#include "io/Decibels.h"
#include "io/Engineering_format.h"

namespace {

constexpr int points_per_decade = 128;

bool has_opamp(const built_stage &s) {
    if (s.kind == stage_kind::rc_lag) return false;
    // The Sallen and Key band-pass with a gain below 1 has an ideal gain block.
    return !(s.kind == stage_kind::sallen_key && s.fclass == Bandpass && s.gain < 1);
}

}  // namespace

std::vector<double> band_frequencies(double low, double high) {
    // n counts steps, so there are n + 1 points: 1 kHz to 10 kHz gives 128 steps and 129 points. A
    // very narrow band still gets three. Both ends must be above 0.
    const int n = std::max(2, static_cast<int>(std::ceil(std::log10(high / low) * points_per_decade)));
    std::vector<double> f(n + 1);
    // The last point is set to high itself, as the power could miss it by a rounding error.
    for (int i = 0; i <= n; i++) f[i] = i == n ? high : low * std::pow(high / low, static_cast<double>(i) / n);
    return f;
}

namespace {

// Each op-amp output's gain from the input: the product of the stages'
// own; with an output resistance, which the next stage loads, from the
// whole cascade with that output as its own.
std::vector<nodal_system> output_systems(const std::vector<built_stage> &stages, const opamp_model &m) {
    std::vector<nodal_system> systems;
    if (m.rout > 0) {
        const circuit c = cascade_circuit(stages), solved = opamp_circuit(c, m);
        const nodal_system n(c, m);
        for (std::size_t k = 0; k < stages.size(); k++) {
            systems.push_back(n);
            // The copies differ only in which unknown is read as the output. Its index is looked
            // up in the circuit with the op-amps put in, by the node name the stage has under
            // number k + 1.
            systems.back().output = unknown_of(solved, stage_circuit(stages[k], static_cast<int>(k) + 1, input_node).output);
        }
    } else {
        int number = 1;
        for (const built_stage &s : stages) systems.emplace_back(stage_circuit(s, number++, input_node), m);
    }
    return systems;
}

// The state-variable stage's inner op-amp outputs, each as its stage's
// output: their gains from the stage's input (from the input, with an
// output resistance).
std::vector<std::vector<nodal_system>> inner_systems(const std::vector<built_stage> &stages, const opamp_model &m) {
    // One list for each stage, in the same order as the stages; it stays empty where a stage has
    // no inner output.
    std::vector<std::vector<nodal_system>> inner(stages.size());
    const bool whole = m.rout > 0;
    const circuit cascade = whole ? cascade_circuit(stages) : circuit{};
    const circuit solved = whole ? opamp_circuit(cascade, m) : circuit{};
    for (std::size_t k = 0; k < stages.size(); k++) {
        circuit c = stage_circuit(stages[k], static_cast<int>(k) + 1, input_node);
        for (const std::string &node : inner_opamp_outputs(c)) {
            if (whole) {
                inner[k].emplace_back(cascade, m);
                inner[k].back().output = unknown_of(solved, node);
            } else {
                c.output = node;
                inner[k].emplace_back(c, m);
            }
        }
    }
    return inner;
}

}  // namespace

dynamic_range dynamic_range_of(const std::vector<built_stage> &stages, const opamp_model &m,
                               const std::vector<double> &frequencies, double noise_v_rms,
                               double passband_gain) {
    dynamic_range d;
    // A sine about 0 V reaches the nearer limit first: outputs from -12 V to 13 V allow a peak of
    // 12 V.
    const double swing_limit = m.has_rails() ? std::min(m.output_high(), -m.output_low()) : 0;
    const bool by_swing = m.has_rails(), by_slew = m.slew > 0;
    // Counted from 1, so 0 means that no stage has an op-amp.
    int last_opamp = 0;
    for (std::size_t k = 0; k < stages.size(); k++)
        if (has_opamp(stages[k])) last_opamp = static_cast<int>(k) + 1;
    if (!(by_swing || by_slew) || last_opamp == 0) return d;
    // 0 V is at or beyond an end of the output range, so no sine about it fits: 0.5 V to 4.5 V
    // gives a limit of -0.5 V. This counts as a result, minus infinity dB, and not as nothing
    // found.
    if (by_swing && !(swing_limit > 0)) {
        d.found = true;
        d.stage = last_opamp;
        d.dynamic_range_db = -HUGE_VAL;
        return d;
    }
    const std::vector<nodal_system> systems = output_systems(stages, m);
    const std::vector<std::vector<nodal_system>> inner = inner_systems(stages, m);
    const bool whole = m.rout > 0;
    double least_peak = HUGE_VAL;
    for (double f : frequencies) {
        const std::complex<double> s(0, two_pi * f);
        double gain = 1;
        for (std::size_t k = 0; k < stages.size(); k++) {
            // The gain up to this stage's input, which the inner outputs need because their own
            // gains start there.
            const double before = gain;
            const double own = std::abs(transfer(systems[k], s));
            // In the whole cascade, own already runs from the cascade's input, and multiplying
            // would count the earlier stages twice. The update comes before the skip below, so
            // that a lag's loss still reaches the later stages.
            gain = whole ? own : gain * own;
            if (!has_opamp(stages[k])) continue;
            const int stage = static_cast<int>(k) + 1;
            // The input's peak that brings an output to its limit, the
            // nearer of the two; a tie goes to the swing.
            auto offer = [&](double g) {
                // An output with no signal sets no limit, and the divisions below need g above 0.
                if (!(g > 0)) return;
                const double swing_peak = by_swing ? swing_limit / g : HUGE_VAL;
                // From 2 pi f g V at most the slew rate, in V/s: 1e6 V/s at 100 kHz with g = 2
                // allows about 0.8 V at the input, where a 12 V swing would allow 6 V, so the slew
                // rate decides.
                const double slew_peak = by_slew ? m.slew / (two_pi * f * g) : HUGE_VAL;
                const double peak = std::min(swing_peak, slew_peak);
                // Strictly less, so among equal peaks the first one met keeps its stage and
                // frequency.
                if (peak < least_peak) {
                    least_peak = peak;
                    d.stage = stage;
                    d.by_slew = slew_peak < swing_peak;
                    d.at_hz = f;
                }
            };
            for (const nodal_system &n : inner[k]) {
                const double g = std::abs(transfer(n, s));
                offer(whole ? g : before * g);
            }
            offer(gain);
        }
    }
    // Still infinite when there were no frequencies or no output had a gain above 0; d then goes
    // back as not found.
    if (!std::isfinite(least_peak)) return d;
    d.found = true;
    d.inner = d.stage != last_opamp;
    d.max_input_v_rms = least_peak / std::sqrt(2.0);
    // passband_gain is a ratio, not dB. A 1 V peak is 0.707 V rms; with a gain of 2 and 100 µV of
    // noise the range is about 83 dB.
    d.dynamic_range_db = amplitude_db(d.max_input_v_rms * passband_gain / noise_v_rms);
    return d;
}

std::string dynamic_range_warning(const dynamic_range &d) {
    // A slew limit gets a line even at the last op-amp stage, a swing limit only at an earlier
    // one.
    if (!d.found || (!d.inner && !d.by_slew)) return "";
    const std::string where = "the output of stage " + std::to_string(d.stage);
    if (d.by_slew)
        return "The slew rate at " + where + " limits the input first, at " + hz_text(d.at_hz) +
               (d.inner ? ", an inner node, before the cascade's output." : ", before its swing.");
    return "The swing at " + where + ", an inner node, limits the input first, at " + hz_text(d.at_hz) +
           ", before the cascade's output.";
}
