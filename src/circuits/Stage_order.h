#ifndef TARNWICK_STAGE_ORDER_H
#define TARNWICK_STAGE_ORDER_H

#include <cstdint>

#include "circuits/Gain_plan.h"

// "For headroom": the second-order stages in ascending q (the lag stays
// last, where nothing loads it), and an asked gain shared so that, as the
// design's own responses predict, no op-amp output peaks above the
// cascade's output level, as far as each stage's range allows: each stage
// takes the equal share of what is left unless its output would then peak
// above the output level. The arrangement is kept only when it predicts a
// lower worst peak than the design's own order and equal shares; otherwise
// the stages stay as designed.

// The stages' levels as the design predicts them: per op-amp slot, in dB
// above the cascade's output level in the pass band, for these stage gains
// (magnitudes, by slot); the largest of them.
double predicted_worst_headroom(const TFilter &f, const double gains[]);

// Reorders the record's T and q (slot i then holds the design's stage
// order[i]) and sets the gains of the kept arrangement. `ranges` and
// `gains` come in and go out by slot; `gains` are the planned shares with
// an asked gain, else each stage's own.
void arrange_for_headroom(TFilter &f, gain_range ranges[], double gains[], std::uint32_t order[]);

// Stage gains for the asked gain in this order, each slot's output kept at
// or below the output level where the ranges allow.
void plan_for_headroom(const TFilter &f, const gain_range ranges[], double aims[]);

#endif
