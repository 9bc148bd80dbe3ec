#ifndef TARNWICK_DIGITAL_WARNINGS_H
#define TARNWICK_DIGITAL_WARNINGS_H

#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "engine/Digital_cascade.h"

constexpr double near_unit_circle = 1e-3;        // 1 - |p| below this is flagged
constexpr double shape_tolerance_db = 0.1;       // of a shape without ripple
constexpr double quantised_tolerance_db = 0.1;   // of the rounded coefficients' response
constexpr int fixed_point_integer_bits = 2;      // sign and one integer bit: every coefficient in [-2, 2)

// The fewest bits of a fixed-point coefficient word, sign and one integer
// bit included, for which the cascade with every coefficient rounded to
// that many fraction bits (the input gain kept) has every pole strictly
// inside the unit circle and a magnitude within quantised_tolerance_db of
// the cascade's own over its pass band, and so does every longer word up to
// the 53 bits of a double; 0 when not even those do.
int coefficient_word_length(const digital_cascade &c);

// The largest difference in dB between the digital filter and the analog
// design `f` over the design's pass band (below fs/2).
double departure_from_analog_db(const TFilter &f, const digital_cascade &c);

// What the user of the digital filter should know, one line each: poles
// close to the unit circle, a sampling frequency too low for the shape (the
// departure above beyond the ripple of a Chebyshev or elliptic,
// shape_tolerance_db of the others), and the word length above.
std::vector<std::string> digital_warnings(const TFilter &f, const digital_cascade &c);

#endif
