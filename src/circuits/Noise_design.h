#ifndef TARNWICK_NOISE_DESIGN_H
#define TARNWICK_NOISE_DESIGN_H

#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Output_noise.h"

struct TFilter;

// The pass band to its -3 dB point within the log view's span (a low-pass
// from the view's lowest frequency, a high-pass to its highest): where the
// largest input sine is sought, and the noise integrated unless a band is
// entered.
struct noise_band {
    double low, high;
};
noise_band pass_band_of(const TFilter &f);
noise_band noise_band_of(const TFilter &f);

// The circuit's output noise, on the log view's grid and over the band,
// into f.built_noise_figures, its dynamic range into f.built_range, and "./noise.csv" (Hz, nV/sqrt(Hz)) beside
// the design's files; only where an op-amp figure beside GBW is given, else
// the figures are emptied and no file written.
void realise_noise(TFilter &f, const std::vector<built_stage> &stages);

// The netlist's temperature and its comments on the noise: the integral
// and how ngspice's .noise reproduces it.
struct netlist_noise;
netlist_noise netlist_noise_of(const TFilter &f, const std::vector<built_stage> &stages);

#endif
