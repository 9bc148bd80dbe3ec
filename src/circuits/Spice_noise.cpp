#include "circuits/Spice_noise.h"

#include <cmath>

#include "circuits/Output_noise.h"
#include "io/Constants.h"
#include "io/Number_format.h"

namespace {

constexpr double flicker_bias = 1e-3;     // A through the en resistor for its 1/f noise
constexpr double coupling_farads = 1;     // keeps the bias from the input
constexpr double coupling_siemens = 1e-9; // its DC path, a corner of 1.6e-10 Hz

}  // namespace

spice_noise_parts opamp_noise_parts(const opamp_model &m, double temperature_c) {
    spice_noise_parts p{"", "plus"};
    if (!(m.en > 0) && !(m.in > 0)) return p;
    const double kT4 = 4 * boltzmann * (temperature_c + celsius_zero);
    const double unit = std::sqrt(kT4);  // V/sqrt(Hz) of 1 ohm
    std::string &t = p.lines;
    if (m.en > 0) {
        p.plus_input = "pn";
        if (m.en_corner > 0) {
            // 1 ohm: 4kT (1 + KF I^2 / (4kT f)), so KF = 4kT fc / I^2.
            t += "* en = " + spice_number(m.en) + " V/sqrt(Hz), 1/f corner " + spice_number(m.en_corner) + " Hz\n";
            t += "Ibias 0 nb DC " + spice_number(flicker_bias) + "\n";
            t += "Ren nb 0 1 flicker\n";
            t += ".model flicker R kf=" + spice_number(kT4 * m.en_corner / (flicker_bias * flicker_bias)) + " af=2\n";
            t += "Cen nb ne " + spice_number(coupling_farads) + "\n";
            t += "Gen ne 0 ne 0 " + spice_number(coupling_siemens) + "\n";
        } else {
            t += "* en = " + spice_number(m.en) + " V/sqrt(Hz)\n";
            t += "Ren ne 0 1\n";
        }
        t += "Een pn plus ne 0 " + spice_number(m.en / unit) + "\n";
    }
    if (m.in > 0) {
        t += "* in = " + spice_number(m.in) + " A/sqrt(Hz) into each input\n";
        for (const char *input : {"plus", "minus"}) {
            const std::string node = std::string("ni") + input[0];
            t += "Rin" + std::string(1, input[0]) + " " + node + " 0 1\n";
            t += "Gin" + std::string(1, input[0]) + " " + input + " 0 " + node + " 0 " + spice_number(m.in / unit) + "\n";
        }
    }
    return p;
}
