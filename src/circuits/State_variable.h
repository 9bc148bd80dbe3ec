#ifndef TARNWICK_STATE_VARIABLE_H
#define TARNWICK_STATE_VARIABLE_H

#include "engine/Built_stage.h"
#include "circuits/Circuit_relations.h"

// The state-variable biquad with its summing amplifier (the parts:
// engine/Built_stage.h). With ideal op-amps, m = R4/R3, a = R2/(R1 + R2),
// b = R1/(R1 + R2), T1 = R5 C1, T2 = R6 C2 and kH = (1 + m) a:
//   HP = kH s^2 T^2 / D, BP = -kH (T/T1) s T / D, LP = (kH/m) / D,
//   D = s^2 T^2 + s T/q + 1, T^2 = T1 T2 / m, T/q = (1 + m) b T2 / m;
//   out = -R10 (HP/R7 + BP/R8 + LP/R9),
// so the zeros sit at s^2 T^2 = -R7/(m R9): Tz^2 = m R9 T^2 / R7.

// Where a stage's gain is taken: a notch's at 0 Hz, but at the
// high-frequency limit in a high-pass design, and in a band-pass design
// where the zeros lie below the poles (Tz > T: the pass band is above it);
// otherwise as its class.
enum class gain_reference { dc, high_frequency, centre };
gain_reference reference_of_stage(filter_class c, double T, double Tz);

// What the stage builds: "low-pass", "high-pass", "band-pass", or for a
// notch "low-pass notch" (fz above f0), "high-pass notch" (below), "notch".
const char *state_variable_kind(const built_stage &s);

// f0, q, the signed gain at the reference and the notch's fz (0 for none).
relation_figures state_variable_figures(const built_stage &s);

// The exact resistors for the stage's T, q, Tz and class with its C1 and
// C2: R3 = R4 = `level`, R5 = T/C1, R6 = T/C2, R1 R2 = level^2, and the
// summing amplifier's inputs for a gain of magnitude `gain` at the
// reference, R10 times its main input being level^2.
void state_variable_resistors(built_stage &s, double level, double gain);
// Its two steps: the loop's R1 to R6 for T and q, and the summing
// amplifier's resistors for the gain and Tz from the loop as it is.
void state_variable_loop(built_stage &s, double level);
void state_variable_summer(built_stage &s, double level, double gain);

// The record's stage (its T, q, Tz, class, C1 and C2) given its
// resistors the same way; its gain the signed one they give.
struct stage;
void realise_state_variable(stage &s, double level, double gain);

// q must be above 1/2: R2/R1 = 2q - 1.
bool state_variable_buildable(double q);

#endif
