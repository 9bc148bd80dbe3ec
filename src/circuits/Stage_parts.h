#ifndef TARNWICK_STAGE_PARTS_H
#define TARNWICK_STAGE_PARTS_H

#include <string>
#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Stage_circuit.h"

// The resistors and capacitors of a built stage, as its circuit has them:
// the netlist's name without the stage's suffix ("R1"), and the member of
// the stage that holds the value, so that a changed value is built by the
// very code that builds the stage.
struct stage_part {
    std::string name;
    part kind;  // resistor or capacitor
    double built_stage::*value;
    double state_variable_parts::*sv_value = nullptr;  // the state-variable stage's R4 to R10, value unused

    double &of(built_stage &s) const { return sv_value ? s.sv.*sv_value : s.*value; }
};
std::vector<stage_part> stage_parts(const built_stage &s);

#endif
