#ifndef TARNWICK_GAIN_PLAN_H
#define TARNWICK_GAIN_PLAN_H

#include <string>

#include "engine/Calcs.h"
#include "circuits/Preferred_values.h"

// An asked pass-band gain shared over the stages, and each stage's exact
// components for its share.

// Every op-amp stage's pass-band gain stays within 1/100 to 100 (-40 to
// +40 dB): beyond, the values and the op-amp's own gain stop being usable.
constexpr double least_stage_gain = 0.01, most_stage_gain = 100;

// The gain magnitudes a stage can be built for, from the stage as its
// synthesis leaves it without a gain: the Sallen and Key high-pass only
// amplifies (its input is a capacitor), a band-pass stage gives at most its
// gain without a divider, the passive lag gives 1.
struct gain_range {
    double least, most;
};
gain_range stage_gain_range(const stage &synthesised, stage_kind kind);
// The stage's pass-band gain magnitude without an asked gain.
double own_gain(const stage &synthesised, stage_kind kind);

// The ratio of the stages' pass-band gains to the cascade's: the band-pass
// stages' own responses at the centre; 1 for low-pass and high-pass.
double centre_shape(const TFilter &f);

// Each slot's aim (index as the record's stages, the lag last; `ranges`
// the same) for the asked gain, shared equally in dB where the ranges allow; "" or the
// refusal, which says the range the circuit gives.
refusal plan_gains(const TFilter &f, const gain_range ranges[], double aims[]);

// A synthesised stage's exact components for the pass-band gain `aim`,
// keeping its capacitors where they allow it.
// A multiple-feedback low-pass widens its capacitor pair in `capacitors`
// where the pair cannot reach its q.
void realise_aim(stage &s, stage_kind kind, double aim, ee capacitors = _e6);

#endif
