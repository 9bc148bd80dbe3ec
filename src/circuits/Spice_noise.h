#ifndef TARNWICK_SPICE_NOISE_H
#define TARNWICK_SPICE_NOISE_H

#include <string>
#include <vector>

#include "engine/Opamp_model.h"

// The op-amp's noise in the netlist, so that ngspice's .noise gives the
// density the program computes: each source the thermal noise of a 1 ohm
// resistor, sqrt(4kT), scaled by a controlled source (which adds none):
// en by a voltage source in series with the non-inverting input "plus",
// in by a current source into each input. The 1/f corner of en is the
// resistor's flicker noise, KF I^2 / f beside 4kT / R, with a DC bias I
// kept from the input by a 1 F capacitor and a noiseless 1 nS conductance.
// Empty when the op-amp has neither en nor in.
struct spice_noise_parts {
    std::string lines;       // inside the subcircuit
    std::string plus_input;  // the node the amplifier takes as its non-inverting input
};
spice_noise_parts opamp_noise_parts(const opamp_model &m, double temperature_c);

// What the netlist says of the noise: the temperature ngspice is to take
// (its resistors' noise the program's) and comment lines.
struct netlist_noise {
    double temperature_c;
    std::vector<std::string> comments;  // each written "* " + line
};

#endif
