#ifndef TARNWICK_VALUE_SEARCH_H
#define TARNWICK_VALUE_SEARCH_H

#include <optional>

#include "engine/Built_stage.h"
#include "circuits/Preferred_values.h"

// A stage's resistors from a series. `synthesised` is the stage as its
// synthesis made it (E6 capacitors, exact resistors).

// Every resistor rounded alone to its nearest member; the multiple-feedback
// band-pass first gets its unity-gain input divider, the Sallen and Key
// band-pass its gain pair on Ra = 10 kOhm.
std::optional<built_stage> rounded_each(const built_stage &synthesised, resistor_series choice);

// Over the E6 neighbours of each capacitor (the resistors recomputed from
// the design relations for each set) and the series neighbours of each
// resistor, the stage with the smallest relation_error; never worse than
// rounded_each. Nothing when the series reaches no finite positive solution.
std::optional<built_stage> searched(const built_stage &synthesised, resistor_series choice);

// The Sallen and Key band-pass gain pair of the exact design: Ra = 10 kOhm.
constexpr double gain_resistor = 10000;

// The stage as a synthesis leaves it with exact values: the Sallen and Key
// band-pass amplifier gets its gain pair.
built_stage with_gain_pair(built_stage s);

#endif
