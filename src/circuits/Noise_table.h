#ifndef TARNWICK_NOISE_TABLE_H
#define TARNWICK_NOISE_TABLE_H

#include "circuits/As_built_table.h"
#include "circuits/Dynamic_range.h"
#include "circuits/Output_noise.h"

// The realisation window's noise table: the integrated output noise and its
// band in the title, then the largest contributors with their stage, their
// noise and their share of the noise power; last, where a swing or slew
// rate is given, the largest input sine and the dynamic range, with the
// warning where an inner node or the slew rate limits first.
constexpr std::size_t noise_rows = 10;
stage_table noise_table(const output_noise &n, const dynamic_range &d);

#endif
