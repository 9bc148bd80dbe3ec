#ifndef TARNWICK_AS_BUILT_DESIGN_H
#define TARNWICK_AS_BUILT_DESIGN_H

#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "circuits/Preferred_values.h"

// The record's stages as built: the values of the chosen resistor series in
// the stage records, and after an op-amp synthesis the circuit as built in
// the record with "./Circuit.cir" and "./bode_built.csv".

stage_kind kind_of(circuit_class c);  // Sallen and Key, or multiple feedback for Rauch, or state variable
// The circuits of op-amp stages (all but Discrete).
bool op_amp_circuit(circuit_class c);
built_stage built_from(const stage &s, stage_kind kind);

// Puts the search's values for the series into the synthesised stage (the
// Sallen and Key band-pass also gets its gain pair); false, the stage as it
// was, when the series reaches no finite positive solution.
bool take_series_values(stage &s, stage_kind kind, resistor_series choice, ee capacitors = _e6);

// After a Sallen and Key or multiple-feedback synthesis: the circuit as
// built, its magnitude on the Bode grid and its two files.
void realise_as_built(TFilter &f);

// After any other command: the circuit as built stays while the design,
// the series and the op-amp are those it was built for.
void keep_or_drop_as_built(TFilter &f);

std::vector<built_stage> built_stages(const TFilter &f);
// The synthesised stages as the record holds them, the lag last.
std::vector<built_stage> record_stages(const TFilter &f);

// The parts of a stage's circuit beside R1 to R3 and C1 to C3, in the
// netlist's order: the Sallen and Key band-pass amplifier's Ra and Rb.
struct named_value {
    std::string name;
    double value;
};
std::vector<named_value> further_parts(const stage &s, stage_kind kind);

#endif
