#ifndef TARNWICK_DYNAMIC_RANGE_H
#define TARNWICK_DYNAMIC_RANGE_H

#include <string>
#include <vector>

#include "engine/Built_stage.h"
#include "engine/Opamp_model.h"

// The largest sine at the cascade's input, at any frequency of the band,
// that keeps every op-amp's output within its swing (the rails less the
// swing, the nearer rail for a sine about 0 V) and within its slew rate
// (2 pi f V at most the slew rate); the dynamic range from the output's
// signal at that level (the input times the passband gain) to the
// integrated output noise.
struct dynamic_range {
    bool found = false;          // a swing or a slew rate is given and an op-amp stage exists
    double max_input_v_rms = 0;
    double dynamic_range_db = 0;
    int stage = 0;               // the op-amp output that limits first, from 1
    bool by_slew = false;        // its slew rate, not its swing, limits
    bool inner = false;          // it is not the last op-amp's output
    double at_hz = 0;            // the frequency where it limits
};

// Over `frequencies` (Hz, above 0).
dynamic_range dynamic_range_of(const std::vector<built_stage> &stages, const opamp_model &m,
                               const std::vector<double> &frequencies, double noise_v_rms,
                               double passband_gain);

// The frequencies the search takes in a band: 128 a decade, log spaced, both ends.
std::vector<double> band_frequencies(double low, double high);

// "The output of stage 2, an inner node, clips before the cascade's output"
// and the like; empty when the last op-amp's swing limits.
std::string dynamic_range_warning(const dynamic_range &d);

#endif
