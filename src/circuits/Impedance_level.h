#ifndef TARNWICK_IMPEDANCE_LEVEL_H
#define TARNWICK_IMPEDANCE_LEVEL_H

#include <vector>

#include "engine/Calcs.h"

// A stage's impedance moved to a resistor level: every capacitor divided by
// the factor that brings the stage's middle resistor to the level, taken
// from the chosen capacitor series, and the resistors solved again for T, q
// and the stage's gain. The middle resistor is the median of R1 to R3, or
// the geometric mean of the two middle ones; an input divider's R1 counts
// as R1 || Rd.
double middle_resistor(const built_stage &s);

// `aim` is the stage's asked gain, 0 for none (it keeps its own).
void scale_to_level(stage &s, stage_kind kind, double aim, double level, ee capacitors);

// The resistor levels at which every resistor and capacitor of the stage
// falls inside the usual ranges, by scaling its impedance from where it is;
// empty (least > most) when none does.
struct level_range {
    double least, most;
};
level_range levels_inside(const built_stage &s);

#endif
