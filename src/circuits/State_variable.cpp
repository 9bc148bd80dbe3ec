/*
 * Converts between a state-variable stage's design figures (T, q, Tz and gain) and its resistors,
 * in both directions. The loop's resistors come first and fix T and q; the summing amplifier's are
 * then solved from the loop as it stands, so state_variable_summer needs a filled-in loop.
 * state_variable_figures goes the other way and works from the parts themselves, so it also serves
 * rounded values. Both directions pick the gain's reference from the design's class, T and Tz, and
 * so agree on where the gain is taken.
 */
#include "circuits/State_variable.h"

#include <cmath>
#include <limits>

#include "engine/Calcs.h"
#include "io/Constants.h"

namespace {

// An absent resistor is held as an infinite one, and its conductance of 0 drops its term from the
// sums.
constexpr double open = std::numeric_limits<double>::infinity();

double conductance(double R) { return std::isfinite(R) ? 1 / R : 0; }

}  // namespace

// At Tz = T the ideal gains at both limits are equal, as R7 = m R9 there, so 0 Hz serves as well.
gain_reference reference_of_stage(filter_class c, double T, double Tz) {
    if (Tz > 0)
        return c == Highpass || (c == Bandpass && Tz > T) ? gain_reference::high_frequency : gain_reference::dc;
    if (c == Highpass) return gain_reference::high_frequency;
    return c == Bandpass ? gain_reference::centre : gain_reference::dc;
}

const char *state_variable_kind(const built_stage &s) {
    if (s.Tz > 0) return s.Tz < s.T ? "low-pass notch" : s.Tz > s.T ? "high-pass notch" : "notch";
    return s.fclass == Highpass ? "high-pass" : s.fclass == Bandpass ? "band-pass" : "low-pass";
}

// NaN fails the first test. At q = 1/2 the ratio R2/R1 would be 0, leaving R1 infinite.
bool state_variable_buildable(double q) { return q > 0.5 && std::isfinite(q); }

relation_figures state_variable_figures(const built_stage &s) {
    const state_variable_parts &p = s.sv;
    const double m = p.R4 / s.R3, a = s.R2 / (s.R1 + s.R2), b = s.R1 / (s.R1 + s.R2);
    const double T1 = p.R5 * s.C1, T2 = p.R6 * s.C2;
    const double T = std::sqrt(T1 * T2 / m), T_over_q = (1 + m) * b * T2 / m, kH = (1 + m) * a;
    const double gH = conductance(p.R7), gB = conductance(p.R8), gL = conductance(p.R9);
    const double q = T / T_over_q;
    double gain = 0;
    // The centre gain is positive because the band-pass output is already inverted when the
    // summing amplifier inverts it again.
    switch (reference_of_stage(s.fclass, s.T, s.Tz)) {
    case gain_reference::dc: gain = -p.R10 * kH * gL / m; break;
    case gain_reference::high_frequency: gain = -p.R10 * kH * gH; break;
    case gain_reference::centre: gain = p.R10 * kH * q * (T / T1) * gB; break;
    }
    // Tz^2 = m R9 T^2 / R7
    const double fz = gH > 0 && gL > 0 ? 1 / (two_pi * T * std::sqrt(m * gH / gL)) : 0;
    return {1 / (two_pi * T), q, gain, fz};
}

void state_variable_summer(built_stage &s, double level, double gain) {
    state_variable_parts &p = s.sv;
    const double m = p.R4 / s.R3, a = s.R2 / (s.R1 + s.R2), b = s.R1 / (s.R1 + s.R2);
    const double T1 = p.R5 * s.C1, T2 = p.R6 * s.C2;
    const double T = std::sqrt(T1 * T2 / m), q = T * m / ((1 + m) * b * T2), kH = (1 + m) * a;
    const gain_reference ref = reference_of_stage(s.fclass, s.T, s.Tz);
    // The loop's own gain at the main input's output.
    const double own = ref == gain_reference::centre ? kH * q * T / T1 : ref == gain_reference::dc ? kH / m : kH;
    // Needs a gain above 0. With level 10000, gain 4 and own 1, R10 is 20000 and the main input
    // 5000.
    const double feedback = gain / own;  // R10 over the main input
    p.R10 = level * std::sqrt(feedback);
    const double main = level / std::sqrt(feedback);
    p.R7 = p.R8 = p.R9 = open;
    // R7 / R9 = m T^2 / Tz^2
    const double zero_ratio = s.Tz > 0 ? m * T * T / (s.Tz * s.Tz) : 0;
    switch (ref) {
    case gain_reference::centre: p.R8 = main; break;
    case gain_reference::high_frequency:
        p.R7 = main;
        if (s.Tz > 0) p.R9 = main / zero_ratio;
        break;
    // R9 sets the gain and R7 then only places the zeros: m = 1 and Tz = T/2 give R7 = 4 R9.
    case gain_reference::dc:
        p.R9 = main;
        if (s.Tz > 0) p.R7 = main * zero_ratio;
        break;
    }
}

void state_variable_loop(built_stage &s, double level) {
    state_variable_parts &p = s.sv;
    p.R5 = s.T / s.C1;
    p.R6 = s.T / s.C2;
    s.R3 = p.R4 = level;  // m = 1
    // q = 1/(2b): R2/R1 = 2q - 1
    const double ratio = 2 * s.q - 1;
    // For q = 2 at level 10000 the ratio is 3, so R1 is about 5774 and R2 about 17321.
    s.R1 = level / std::sqrt(ratio);
    s.R2 = level * std::sqrt(ratio);
}

void state_variable_resistors(built_stage &s, double level, double gain) {
    state_variable_loop(s, level);
    state_variable_summer(s, level, gain);
}

void realise_state_variable(stage &s, double level, double gain) {
    built_stage b{stage_kind::state_variable, s.fclass, std::fabs(s.T), s.q, s.R1, s.R2, s.R3, s.C1, s.C2, 0, 0, 0, 1};
    // Must be set before the resistors are solved, since both the reference and the R7 to R9 ratio
    // depend on it.
    b.Tz = s.Tz;
    state_variable_resistors(b, level, gain);
    s.R1 = b.R1;
    s.R2 = b.R2;
    s.R3 = b.R3;
    s.sv = b.sv;
    s.gain = state_variable_figures(b).gain;
}
