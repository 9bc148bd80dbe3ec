#ifndef TARNWICK_DIGITAL_WARNINGS_H
#define TARNWICK_DIGITAL_WARNINGS_H

#include <string>
#include <vector>

#include "Digital_cascade.h"

constexpr double near_unit_circle = 1e-3;        // 1 - |p| below this is flagged
constexpr double prewarp_limit = 0.45;           // of the sampling frequency
constexpr int fixed_point_integer_bits = 2;      // sign and one integer bit: |a1| < 2, |a2| < 1

// The fewest bits of a fixed-point coefficient word, sign and one integer bit
// included, for which the denominators rounded to that many fraction bits
// keep every pole strictly inside the unit circle, and do so at every longer
// word up to the 53 bits of a double; 0 when not even those do.
int coefficient_word_length(const digital_cascade &c);

// What the user of the digital filter should know, one line each: poles
// close to the unit circle, sections too close to fs/2 for prewarping to
// leave their shape, and the word length above.
std::vector<std::string> digital_warnings(const digital_cascade &c);

#endif
