#ifndef TARNWICK_MASK_VERDICT_H
#define TARNWICK_MASK_VERDICT_H

#include <string>

#include "engine/Order_table.h"

// The verdict as the command line says it, a line for the design and one
// for the circuit as built.
std::string verdict_lines(const mask_report &r);

#endif
