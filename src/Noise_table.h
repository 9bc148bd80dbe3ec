#ifndef TARNWICK_NOISE_TABLE_H
#define TARNWICK_NOISE_TABLE_H

#include "As_built_table.h"
#include "Output_noise.h"

// The realisation window's noise table: the integrated output noise and its
// band in the title, then the largest contributors with their stage, their
// noise and their share of the noise power.
constexpr std::size_t noise_rows = 10;
stage_table noise_table(const output_noise &n);

#endif
