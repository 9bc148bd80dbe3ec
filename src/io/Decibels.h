#ifndef TARNWICK_DECIBELS_H
#define TARNWICK_DECIBELS_H

#include <cmath>

// Ratios in decibels: 20 log10 of an amplitude ratio, 10 log10 of a power
// ratio, and back.
inline double amplitude_db(double ratio) { return 20 * std::log10(ratio); }
inline double power_db(double ratio) { return 10 * std::log10(ratio); }
inline double amplitude_ratio(double db) { return std::pow(10.0, db / 20); }
inline double power_ratio(double db) { return std::pow(10.0, db / 10); }

#endif
