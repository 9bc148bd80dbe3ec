#ifndef TARNWICK_CIRCUIT_RELATIONS_H
#define TARNWICK_CIRCUIT_RELATIONS_H

#include "engine/Built_stage.h"

// What a stage's components give with an ideal op-amp, in closed form: f0,
// q (0 for the RC lag) and the signed gain at the reference frequency (0 Hz
// low-pass, the high-frequency limit high-pass, the centre band-pass).
// A state-variable notch's fz too (0 for every other stage).
struct relation_figures {
    double f0, q, gain;
    double fz = 0;
};
relation_figures ideal_figures(const built_stage &s);

// max(|f0/f0d - 1|, |q/qd - 1|) against the stage's design, and a notch's
// |fz/fzd - 1|.
double relation_error(const built_stage &s);

double design_f0(const built_stage &s);
// 1/(2 pi Tz), 0 for a stage without a notch.
double design_fz(const built_stage &s);

#endif
