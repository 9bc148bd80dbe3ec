#ifndef TARNWICK_DIGITAL_DESIGN_H
#define TARNWICK_DIGITAL_DESIGN_H

#include <string>

#include "Calcs.h"
#include "Digital_cascade.h"

// The digital filter of a designed record at its sampling frequency: every
// pair exactly as the Discrete synthesis computes it, then for an odd order
// the lag, each prewarped at its own frequency; then the input gain that
// makes the cascade's gain 1 at 0 Hz (low-pass), at fs/2 (high-pass) or at
// the band's peak (band-pass). Returns "" or why there is no such filter,
// leaving `c` as it was.
std::string digital_design(const TFilter &f, digital_cascade &c);

#endif
