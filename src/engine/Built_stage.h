#ifndef TARNWICK_BUILT_STAGE_H
#define TARNWICK_BUILT_STAGE_H

#include <limits>

#include "engine/Enums.h"

// One stage of the cascade as it is built: its topology and class, the
// design it is to meet, and every component. Ohms and farads.
enum class stage_kind { sallen_key, multiple_feedback, rc_lag };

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
};

#endif
