/*
 * Writes an ngspice control script that repeats an AC sweep with randomly drawn part values and
 * prints the pass-band level and the 3 dB frequency of each run. with_monte_carlo_block places it
 * in a finished netlist ahead of the closing .end. The script is first assembled as plain lines,
 * and a last pass turns them into comments where the run is not active. Its alter lines reach
 * parts by name, so the names from stage_circuit must match those in the netlist.
 */
#include "circuits/Spice_monte_carlo.h"

#include <cmath>

#include "engine/Calcs.h"
#include "io/Constants.h"
#include "circuits/Spice_netlist.h"
#include "circuits/Stage_circuit.h"
#include "io/Number_format.h"

namespace {

// The log view's grid has grid_points over its span: as many a decade.
int points_per_decade(double low, double high) {
    // A span from f/100 to 100 f is four decades, so each gets a quarter of grid_points, but at
    // least 10. Needs high above low, or the logarithm is not positive.
    return std::max(10, static_cast<int>(std::lround(grid_points / std::log10(high / low))));
}

// "R1_s1 = 15000 * (1 + 0.01 * sunif(0))": the draw as ngspice writes it.
std::string drawn(double tol, spread_shape shape) {
    // sgauss(0) has a standard deviation of 1, so a third of the tolerance puts the tolerance at 3
    // sigma, and some draws fall outside it. sunif(0) stays between -1 and 1.
    if (shape == spread_shape::gauss) return spice_number(tol / 3) + " * sgauss(0)";
    return spice_number(tol) + " * sunif(0)";
}

}  // namespace

std::string spice_monte_carlo_block(const TFilter &f, const std::vector<built_stage> &stages,
                                    const opamp_model &m, const spice_monte_carlo &mc) {
    const tolerances &t = f.tol;
    const std::string out = cascade_circuit(stages).output;
    // The log view's span: two decades beyond the design frequency (or the band's edges).
    const double scale = 100, half = f.bandwidth / 2;
    const bool band = f.fclass == Bandpass || f.fclass == Bandstop;
    // The edges lie geometrically about the centre: f1 f2 = f^2 and f2 - f1 = bandwidth. With a
    // centre of 1000 Hz and a bandwidth of 1500 Hz, f1 = 1250 - 750 = 500 Hz and f2 = 2000 Hz.
    const double f1 = band ? std::sqrt(f.frequency * f.frequency + half * half) - half : f.frequency;
    const double low = f1 / scale, high = (band ? f1 + f.bandwidth : f.frequency) * scale;
    // A band-stop's pass band starts at 0 Hz.
    const double reference =
        f.fclass == Lowpass || f.fclass == Bandstop ? low : f.fclass == Highpass ? high : f.frequency;
    std::string lines;
    lines += "Monte Carlo: " + std::to_string(mc.runs) + " runs, resistors +-" + percent_text(t.r) +
             ", capacitors +-" + percent_text(t.c) + ", op-amp GBW +-" + percent_text(t.gbw) +
             (t.shape == spread_shape::gauss ? ", Gaussian with the tolerance at 3 sigma" : ", uniform") + "\n";
    if (!mc.active) lines += "Remove the leading \"* \" of the lines below to run them\n";
    lines += ".control\n";
    // The remainder keeps the seed within a signed 32-bit integer.
    lines += "setseed " + std::to_string(mc.seed % 2147483647ULL) + "\n";
    lines += "let runs = " + std::to_string(mc.runs) + "\n";
    lines += "let run = 0\n";
    lines += "dowhile run < runs\n";
    int number = 1;
    for (const built_stage &s : stages) {
        for (const element &e : stage_circuit(s, number, input_node).elements) {
            // A part without a tolerance gets no alter line. Each line starts from the nominal
            // value, so draws do not build up from run to run.
            const double tol = e.kind == part::resistor ? t.r : e.kind == part::capacitor ? t.c : 0;
            if (tol > 0)
                lines += "  alter " + e.name + " = " + spice_number(e.value) + " * (1 + " + drawn(tol, t.shape) + ")\n";
            // GBW = 1 / (2 pi Cpole): the pole's capacitor divided by the drawn factor.
            if (e.kind == part::opamp && t.gbw > 0 && !m.ideal())
                lines += "  alter c." + e.name + ".cpole = " + spice_number(1 / (two_pi * m.gbw)) + " / (1 + " +
                         drawn(t.gbw, t.shape) + ")\n";
        }
        number++;
    }
    lines += "  ac dec " + std::to_string(points_per_decade(low, high)) + " " + spice_number(low) + " " +
             spice_number(high) + "\n";
    lines += "  meas ac pb find vdb(" + out + ") at=" + spice_number(reference) + "\n";
    lines += "  let level = pb - 3\n";
    // The level is 3 dB below this run's own pass band, and cross=1 takes the first crossing from
    // the low end: for a band-pass, the lower edge.
    lines += "  meas ac f3 when vdb(" + out + ")=$&level cross=1\n";
    // Must come before the plot is destroyed, since the measured values belong to it.
    lines += "  echo \"mc $&run $&pb $&f3\"\n";
    // Each sweep's plot kept would make every later run slower.
    lines += "  destroy all\n";
    lines += "  let run = run + 1\n";
    lines += "end\n";
    lines += ".endc\n";
    std::string text;
    // Relies on every line ending in a newline: without one, find returns npos, end + 1 wraps to 0
    // and the loop never ends.
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at);
        const std::string line = lines.substr(at, end - at);
        // The headings are recognised by their first words and stay comments even in an active
        // block, so their wording above must agree with these tests.
        const bool comment = line.rfind("Monte Carlo", 0) == 0 || line.rfind("Remove", 0) == 0;
        text += (comment || !mc.active ? "* " : "") + line + "\n";
        at = end + 1;
    }
    return text;
}

std::string with_monte_carlo_block(const std::string &netlist, const TFilter &f,
                                   const std::vector<built_stage> &stages, const opamp_model &m) {
    if (!f.tol.any()) return netlist;
    const std::string end = ".end\n";
    // The newline in the pattern keeps .endc and .ends from matching, and the search from the back
    // finds the last .end.
    const std::size_t at = netlist.rfind(end);
    if (at == std::string::npos) return netlist;
    return netlist.substr(0, at) + spice_monte_carlo_block(f, stages, m, f.spice_mc) + netlist.substr(at);
}
