#ifndef TARNWICK_NOISE_FIGURES_H
#define TARNWICK_NOISE_FIGURES_H

// What the record holds of the circuit's noise and dynamic range, as the
// circuits compute them (circuits/Output_noise.h, circuits/Dynamic_range.h).

#include <string>
#include <vector>

// One source's share.
struct noise_contributor {
    std::string component;  // "R1", "op-amp en", "op-amp in"
    int stage;              // from 1, as the netlist numbers them
    double uv_rms;          // its noise at the output over the band
};

struct output_noise {
    double band_low = 0, band_high = 0;     // Hz
    std::vector<double> density;            // V/sqrt(Hz) at each of the given frequencies
    double integrated_v_rms = 0;            // over the band
    std::vector<noise_contributor> contributors;  // largest first
};

// The largest input sine the op-amps pass and the dynamic range it gives
// (circuits/Dynamic_range.h).
struct dynamic_range {
    bool found = false;          // a swing or a slew rate is given and an op-amp stage exists
    double max_input_v_rms = 0;
    double dynamic_range_db = 0;
    int stage = 0;               // the op-amp output that limits first, from 1
    bool by_slew = false;        // its slew rate, not its swing, limits
    bool inner = false;          // it is not the last op-amp's output
    double at_hz = 0;            // the frequency where it limits
};

#endif
