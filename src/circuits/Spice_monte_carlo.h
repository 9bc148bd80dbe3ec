#ifndef TARNWICK_SPICE_MONTE_CARLO_H
#define TARNWICK_SPICE_MONTE_CARLO_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Nodal_analysis.h"
#include "engine/Tolerance.h"

struct TFilter;

// The netlist's Monte Carlo block: ngspice's own runs of the same
// tolerances (sunif within +-tol, or sgauss with the tolerance at 3 sigma,
// each op-amp's pole capacitor for the GBW spread), an AC sweep of each,
// and a line "mc RUN PASSBAND_DB F3DB" per run. Commented out unless asked.
std::string spice_monte_carlo_block(const TFilter &f, const std::vector<built_stage> &stages,
                                    const opamp_model &m, const spice_monte_carlo &mc);

// The netlist with the block before its ".end"; as it was without tolerances.
std::string with_monte_carlo_block(const std::string &netlist, const TFilter &f,
                                   const std::vector<built_stage> &stages, const opamp_model &m);

#endif
