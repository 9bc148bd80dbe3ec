#ifndef TARNWICK_ENGINEERING_FORMAT_H
#define TARNWICK_ENGINEERING_FORMAT_H

// Numbers for people: engineering notation with SI prefixes, and the tick
// values of an axis. Always with a decimal point, whatever the locale.

#include <string>
#include <vector>

// v in engineering notation to `digits` significant digits: 44.72 ns,
// 1.000 kHz, -3.010 dB; 0 is "0 unit". The unit may be empty.
std::string engineering(double v, const char *unit, int digits = 4);

// A tick value: as short as it can be (500 Hz, 1.5 kHz, 2 kHz).
std::string tick_label(double v, const char *unit);

// A plain number to `digits` significant digits, "%.*g" in the "C" locale.
std::string significant(double v, int digits);

// Multiples of a 1-2-5 step inside [lo, hi], about `count` of them.
std::vector<double> linear_ticks(double lo, double hi, int count);

// The powers of ten inside [lo, hi] (lo > 0).
std::vector<double> decade_ticks(double lo, double hi);

#endif
