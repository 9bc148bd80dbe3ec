#ifndef TARNWICK_DIGITAL_DESIGN_H
#define TARNWICK_DIGITAL_DESIGN_H

#include <string>

#include "engine/Calcs.h"
#include "engine/Digital_cascade.h"
#include "io/Refusal.h"

// The design's band in Hz: a low- or high-pass's frequency twice, a
// band-pass's or band-stop's -3 dB edges.
struct band_edges {
    double low, high;
};
band_edges design_band(const TFilter &f);

// A digital filter needs the design's band below half the sampling
// frequency (messages::band_above_half_sampling).
refusal digital_band_refusal(const TFilter &f);

// The digital filter of a designed record at its sampling frequency, by the
// bilinear transform s = 2 fs (1 - z^-1)/(1 + z^-1) of the analog design
// prewarped once: a low- or high-pass design moved to fs/pi tan(pi fc/fs),
// a band-pass or band-stop redesigned between its two edges so prewarped,
// so that the digital filter answers at the design's frequencies as the
// analog one does; a notch's zeros moved with its poles. Its pairs, then for
// an odd order the lag; then the input gain that makes the cascade's gain 1
// at 0 Hz (low-pass, band-stop), at fs/2 (high-pass) or at the band's peak
// (band-pass). Returns "" or why there is no such filter,
// leaving `c` as it was.
std::string digital_design(const TFilter &f, digital_cascade &c);

#endif
