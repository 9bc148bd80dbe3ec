#ifndef TARNWICK_HEADROOM_H
#define TARNWICK_HEADROOM_H

#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Nodal_analysis.h"

// How far each op-amp output of the cascade peaks, over all frequencies,
// above the cascade's output level in the pass band (`passband_db`, as
// passband_gain_db gives it): 20 log10(max |V(out_i)/V(in)|) - passband_db,
// per stage in cascade order; NaN for the passive lag, whose output no
// op-amp drives.
std::vector<double> headroom_db(const std::vector<built_stage> &stages, const opamp_model &m,
                                double passband_db);

// The largest of them; -inf when no stage has an op-amp.
double worst_headroom_db(const std::vector<double> &headroom);

#endif
