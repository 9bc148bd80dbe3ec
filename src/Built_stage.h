#ifndef TARNWICK_BUILT_STAGE_H
#define TARNWICK_BUILT_STAGE_H

#include "Enums.h"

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
};

// "Sallen and Key low-pass", "multiple-feedback band-pass", "first-order RC high-pass".
const char *kind_name(stage_kind t);
const char *class_in_words(filter_class c);

#endif
