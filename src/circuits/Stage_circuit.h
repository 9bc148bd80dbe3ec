#ifndef TARNWICK_STAGE_CIRCUIT_H
#define TARNWICK_STAGE_CIRCUIT_H

#include <string>
#include <vector>

#include "engine/Built_stage.h"

// "Sallen and Key low-pass", "multiple-feedback band-pass", "first-order RC high-pass".
const char *kind_name(stage_kind t);
const char *class_in_words(filter_class c);

// A circuit as a list of elements between named nodes; "0" is ground. The
// one representation that nodal analysis solves and the SPICE netlist
// prints.
enum class part { resistor, capacitor, opamp, gain_block };

struct element {
    part kind;
    std::string name;  // SPICE name: its first letter says the kind
    // resistor, capacitor: a, b. opamp: a = non-inverting input,
    // b = inverting input, out. gain_block: a = input (against ground), out.
    std::string a, b, out;
    double value;  // ohms, farads, or the gain block's gain
};

struct circuit {
    std::vector<element> elements;
    std::string input;  // driven by the source, against ground
    std::string output;
};

// kind_name, or "buffered first-order" for a buffered lag.
const char *stage_name(const built_stage &s);

extern const char *const ground_node;
extern const char *const input_node;

// Stage `number` (from 1) wired as its picture draws it, driven at `input`;
// its nodes are named "s<number>_<role>".
circuit stage_circuit(const built_stage &s, int number, const std::string &input);

// The outputs of a stage's op-amps but the last, whose output is the
// stage's: the state-variable stage's high-pass, band-pass and low-pass.
std::vector<std::string> inner_opamp_outputs(const circuit &stage);

// The stages in order, each driven by the one before; the first by "in".
circuit cascade_circuit(const std::vector<built_stage> &stages);

#endif
