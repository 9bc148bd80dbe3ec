#ifndef TARNWICK_DYNAMIC_RANGE_H
#define TARNWICK_DYNAMIC_RANGE_H

#include <string>
#include <vector>

#include "engine/Built_stage.h"
#include "engine/Noise_figures.h"
#include "engine/Opamp_model.h"

// The largest sine at the cascade's input, at any frequency of the band,
// that keeps every op-amp's output within its swing (the rails less the
// swing, the nearer rail for a sine about 0 V) and within its slew rate
// (2 pi f V at most the slew rate); the dynamic range from the output's
// signal at that level (the input times the passband gain) to the
// integrated output noise (dynamic_range: engine/Noise_figures.h), over
// `frequencies` (Hz, above 0).
dynamic_range dynamic_range_of(const std::vector<built_stage> &stages, const opamp_model &m,
                               const std::vector<double> &frequencies, double noise_v_rms,
                               double passband_gain);

// The frequencies the search takes in a band: 128 a decade, log spaced, both ends.
std::vector<double> band_frequencies(double low, double high);

// "The output of stage 2, an inner node, clips before the cascade's output"
// and the like; empty when the last op-amp's swing limits.
std::string dynamic_range_warning(const dynamic_range &d);

#endif
