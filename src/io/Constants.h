#ifndef TARNWICK_CONSTANTS_H
#define TARNWICK_CONSTANTS_H

#include <limits>

// The program's version, as "--version", the About dialog and filter.h give it.
constexpr const char *program_version = "2.2";

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;
// The digital responses' 2 pi, to the digits a long double holds.
constexpr long double two_pi_long = 6.283185307179586476925286766559L;
constexpr double ln10 = 2.302585092994045684;   // std::log(10.0), correctly rounded
constexpr double inf = std::numeric_limits<double>::infinity();

constexpr double boltzmann = 1.380649e-23;  // J/K, exact since 2019
constexpr double celsius_zero = 273.15;     // K

#endif
