/*
 * Moves a stage to another resistor level by scaling its capacitors, rounding them to the series
 * and solving the resistors again. `scale_to_level` repeats `scale_once` and judges each pass by
 * `miss`, as rounding and gain shift the middle resistor. `levels_inside` answers the reverse
 * question, from limits on the part values, without changing the stage.
 */
#include "circuits/Impedance_level.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "circuits/As_built_design.h"
#include "circuits/As_built_table.h"
#include "circuits/Gain_plan.h"
#include "circuits/Preferred_values.h"
#include "circuits/State_variable.h"

namespace {

// R1 to R3 where the stage has them, a divider's R1 as R1 || Rd.
std::vector<double> frequency_resistors(double R1, double R2, double R3, double Rd, bool lag) {
    std::vector<double> r;
    for (double v : {R1, R2, R3})
        if (std::isfinite(v) && v > 0) r.push_back(v);
    if (lag) r.resize(1);
    // Relies on r[0] being R1, so R1 must be finite and positive.
    if (std::isfinite(Rd) && Rd > 0) r[0] = R1 * Rd / (R1 + Rd);
    return r;
}

// 10 k and 40 k alone give 20 k.
double middle_of(std::vector<double> r) {
    std::sort(r.begin(), r.end());
    const std::size_t n = r.size();
    return n % 2 ? r[n / 2] : std::sqrt(r[n / 2 - 1] * r[n / 2]);
}

// The next member of the series above c.
double next_above(double c, ee capacitors) {
    // In a coarse series 1.6 c can round back to c itself; 2.2 c is then tried. The 1e-9 keeps
    // rounding error from counting as a step.
    const double up = nearest(c * 1.6, capacitors);
    return up > c * (1 + 1e-9) ? up : nearest(c * 2.2, capacitors);
}

}  // namespace

double middle_resistor(const built_stage &s) {
    // The state-variable stage is built about R3 = R4 (State_variable.h).
    if (s.kind == stage_kind::state_variable) return s.R3;
    return middle_of(frequency_resistors(s.R1, s.R2, s.R3, s.Rd, s.kind == stage_kind::rc_lag));
}

namespace {

void scale_once(stage &s, stage_kind kind, double aim, double level, ee capacitors) {
    if (kind == stage_kind::rc_lag) {
        const double T = std::fabs(s.T);
        // The capacitor takes the rounding and R1 absorbs it, so T stays exact.
        s.C1 = nearest(T / level, capacitors);
        s.R1 = T / s.C1;
        return;
    }
    // Dividing the capacitors by k while the resistors grow by k keeps every RC product.
    const double k = level / middle_resistor(built_from(s, kind));
    s.C1 = nearest(s.C1 / k, capacitors);
    s.C2 = nearest(s.C2 / k, capacitors);
    if (kind == stage_kind::multiple_feedback && s.fclass == Highpass) s.C3 = nearest(s.C3 / k, capacitors);
    const double K = s.gain;
    if (kind == stage_kind::sallen_key && s.fclass == Lowpass) {
        // (C1 + (1 - K) C2) R1^2 - (T/q) R1 + T^2/C2 = 0 needs
        // (T/q)^2 >= 4 (C1 + (1 - K) C2) T^2/C2: C2 grows until it holds.
        for (int pass = 0; pass < max_ratio_passes; pass++) {
            // With K = 1, q = 1 and C1 = 10 nF, C2 must reach 40 nF: from 10 nF in E6 it steps
            // through 15, 22 and 33 to 47.
            const double a = s.C1 + (1 - K) * s.C2;
            if (1 / (s.q * s.q) >= 4 * a / s.C2 * (1 + 1e-9)) break;
            s.C2 = next_above(s.C2, capacitors);
        }
    }
    if (kind == stage_kind::sallen_key && s.fclass != Lowpass) {
        // Equal capacitors, as the synthesis has them.
        s.C2 = s.C1;
        if (s.fclass == Bandpass) {
            s.R1 = s.R3 = s.T / s.C1;
            s.R2 = 2 * s.R1;
        }
    }
    if (kind == stage_kind::multiple_feedback && s.fclass == Highpass) s.C1 = s.C2;
    double g = aim;
    // For q = 2, the Sallen and Key band-pass gives 5, and the multiple-feedback one with equal
    // capacitors gives 8.
    if (!(g > 0)) {
        // The stage's own gain, from its new values.
        if (s.fclass != Bandpass) g = 1;
        else if (kind == stage_kind::sallen_key) g = (3 - 1 / s.q) * s.q;
        else g = s.q * s.q * (s.C1 + s.C2) / s.C2;
    }
    const double own_K = s.gain;
    realise_aim(s, kind, g, capacitors);
    if (kind == stage_kind::sallen_key && s.fclass == Bandpass) s.gain = own_K;
    if (s.Rb > 0 && std::isfinite(s.Ra)) {
        // Keeps 1 + Rb / Ra equal to the amplifier's gain: 1.5 at a 10 k level gives Rb = 5 k.
        s.Ra = level;
        s.Rb = (s.gain - 1) * level;
    }
    if (!(aim > 0)) s.aim = 0;
}

// The logarithm weighs half the level and twice the level alike, both 0.69.
double miss(const stage &s, stage_kind kind, double level) {
    return std::fabs(std::log(middle_resistor(built_from(s, kind)) / level));
}

}  // namespace

// The gain and the capacitors' rounding move the middle resistor: a few
// passes bring it back, keeping the nearest.
void scale_to_level(stage &s, stage_kind kind, double aim, double level, ee capacitors) {
    if (kind == stage_kind::state_variable) {
        s.C1 = s.C2 = nearest(s.T / level, capacitors);
        realise_state_variable(s, level, aim > 0 ? aim : 1);
        return;
    }
    // If no pass yields a finite miss, the stage comes back as it was.
    stage best = s;
    double best_miss = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < 4; pass++) {
        scale_once(s, kind, aim, level, capacitors);
        const double m = miss(s, kind, level);
        if (m < best_miss) best = s, best_miss = m;
        if (m < std::log(1.05)) break;
    }
    s = best;
}

level_range levels_inside(const built_stage &s) {
    const double at = middle_resistor(s);
    level_range range{0, std::numeric_limits<double>::infinity()};
    for (double v : {s.R1, s.R2, s.R3, s.Rd, s.Ra, s.Rb, s.sv.R4, s.sv.R5, s.sv.R6, s.sv.R7, s.sv.R8, s.sv.R9,
                     s.sv.R10}) {
        if (!(std::isfinite(v) && v > 0)) continue;
        // A resistor v becomes v level / at, and a capacitor c becomes c at / level, so the two
        // limits swap roles for capacitors. With the middle at 10 k, a 1 k resistor and a floor of
        // 100 ohm would allow levels down to 1 k.
        range.least = std::max(range.least, least_resistance * at / v);
        range.most = std::min(range.most, most_resistance * at / v);
    }
    for (double c : {s.C1, s.C2, s.C3}) {
        if (!(std::isfinite(c) && c > 0)) continue;
        range.least = std::max(range.least, c * at / most_capacitance);
        range.most = std::min(range.most, c * at / least_capacitance);
    }
    return range;
}
