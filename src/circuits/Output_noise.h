#ifndef TARNWICK_OUTPUT_NOISE_H
#define TARNWICK_OUTPUT_NOISE_H

#include <string>
#include <vector>

#include "engine/Built_stage.h"
#include "engine/Noise_figures.h"
#include "engine/Opamp_model.h"

// The noise at the output of the cascade as built, from each stage's nodal
// model: every resistor's current noise 4kT/R across it, the op-amp's en
// (with its 1/f corner, en^2 (1 + fc/f)) in series with its non-inverting
// input and its in into each input, each through its transimpedance to the
// stage's output (the adjoint system), and each stage's output noise
// carried by the gains of the stages after it. The sources are
// uncorrelated: their squares add.

// The density at `frequencies` (Hz, above 0) and the integral over
// [band_low, band_high] (band_low > 0), with the share of every source.
output_noise noise_of(const std::vector<built_stage> &stages, const opamp_model &m, double temperature_c,
                      const std::vector<double> &frequencies, double band_low, double band_high);

// The density alone at each frequency.
std::vector<double> noise_density(const std::vector<built_stage> &stages, const opamp_model &m,
                                  double temperature_c, const std::vector<double> &frequencies);

#endif
