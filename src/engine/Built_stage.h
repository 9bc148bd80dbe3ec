#ifndef TARNWICK_BUILT_STAGE_H
#define TARNWICK_BUILT_STAGE_H

#include <limits>

#include "engine/Enums.h"

// One stage of the cascade as it is built: its topology and class, the
// design it is to meet, and every component. Ohms and farads.
enum class stage_kind { sallen_key, multiple_feedback, rc_lag, state_variable };

// The state-variable biquad. The loop amplifier A1: R1 from the input and
// R2 from the band-pass output to its non-inverting input, R3 from the
// low-pass output and R4 from its own (high-pass) output to its inverting
// input; the integrators R5, C1 (band-pass output) and R6, C2 (low-pass
// output); the summing amplifier: R7 from the high-pass, R8 from the
// band-pass, R9 from the low-pass output, R10 its feedback.
struct state_variable_parts {
    double R4 = std::numeric_limits<double>::infinity();
    double R5 = std::numeric_limits<double>::infinity();
    double R6 = std::numeric_limits<double>::infinity();
    double R7 = std::numeric_limits<double>::infinity();
    double R8 = std::numeric_limits<double>::infinity();
    double R9 = std::numeric_limits<double>::infinity();
    double R10 = std::numeric_limits<double>::infinity();
};

struct built_stage {
    stage_kind kind;
    filter_class fclass;
    double T;  // design 1/omega0, positive
    double q;  // design quality factor; unused by the RC lag
    double R1, R2, R3;
    double C1, C2, C3;
    // The Sallen and Key band-pass amplifier, gain = 1 + Rb/Ra: Rb = 0 makes
    // it a follower; a gain below 1 no resistor pair gives is an ideal
    // gain block. A multiple-feedback band-pass with infinite R3 has no
    // input divider.
    double Ra, Rb;
    double gain;
    // With an asked gain: the Sallen and Key amplifier of every class is
    // 1 + Rb/Ra, and a low-pass or band-pass input resistor R1 may be split
    // into a divider, R1 from the input and Rd to ground (infinite: none).
    // `aim` is the stage's pass-band gain to meet (a magnitude), 0 for none.
    double Rd = std::numeric_limits<double>::infinity();
    double aim = 0;
    // The series its capacitors come from (Preferred_values' ee).
    int capacitors = 0;
    // The first-order stage built with a non-inverting op-amp (gain
    // 1 + Rb/Ra, a follower for Rb = 0) in place of the passive lag.
    bool buffered = false;
    // The state-variable stage: a notch's design 1/wz (0 for none), and the
    // parts beside R1 to R3 and C1, C2 (infinite: a summing input left out).
    double Tz = 0;
    state_variable_parts sv = {};
};

#endif
