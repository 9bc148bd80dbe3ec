#ifndef TARNWICK_SPICE_NETLIST_H
#define TARNWICK_SPICE_NETLIST_H

#include <string>
#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Nodal_analysis.h"
#include "io/Number_format.h"

// The cascade as a SPICE netlist that ngspice runs in batch mode as it
// stands: a 1 V AC source at "in", every stage wired as its picture draws
// it, the op-amp as a subcircuit, an AC sweep of `points` from `start` to
// `stop` Hz printing the output's magnitude, and per stage a comment with
// the design's and the realised f0, q and gain.
struct ac_sweep {
    int points;
    double start, stop;
};

// The sweep over an even grid of `count` points from 0 Hz by `step`, as
// ngspice can print it in dB: from 0 Hz where the cascade passes DC (a
// low-pass), from the first point above 0 where its gain there is 0 and
// "vdb" of it an error.
ac_sweep grid_sweep(int count, double step, bool passes_dc);

// The gain of the ideal op-amp in the netlist: SPICE has no nullor.
constexpr double spice_ideal_gain = 1e9;

// With `noise`, its comments after the title, the op-amp's noise sources
// and the temperature for ngspice's .noise.
struct netlist_noise;
std::string spice_netlist(const std::vector<built_stage> &stages, const opamp_model &m,
                          const ac_sweep &sweep, const std::string &title, const netlist_noise *noise = nullptr);


#endif
