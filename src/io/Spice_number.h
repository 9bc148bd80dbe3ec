#ifndef TARNWICK_SPICE_NUMBER_H
#define TARNWICK_SPICE_NUMBER_H

#include <string>

// A value as the netlist writes it: `precision` significant digits, the
// shortest form, no locale.
std::string spice_digits(double v, int precision);
// 12 significant digits.
std::string spice_number(double v);

#endif
