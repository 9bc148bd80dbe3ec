/*
 * Turns a cascade of built stages into netlist text, one string grown from the title to ".end".
 * The op-amp subcircuit is written once from the model, and the stages' op-amps refer to it by
 * name. Each stage then gets its comment and the elements stage_circuit lists for it, and its
 * output node becomes the next stage's input. The noise argument changes the subcircuit: the
 * pole's resistance becomes a controlled source, and rails and slew rate come in as behavioural
 * sources.
 */
#include "circuits/Spice_netlist.h"

#include <charconv>
#include <cmath>

#include "io/Constants.h"
#include "circuits/As_built.h"
#include "circuits/Circuit_relations.h"
#include "circuits/Spice_noise.h"
#include "circuits/Stage_circuit.h"
#include "circuits/State_variable.h"

namespace {


// A lag has no q, so both lines leave it out; fz appears for a stage with zeros (Tz > 0). When
// realised() finds nothing, the text ends with a note after the design line and the other realised
// figures are not read.
std::string stage_comment(const built_stage &s, int number, const opamp_model &m) {
    const stage_figures r = realised(s, m);
    std::string text = "* stage " + std::to_string(number) + ": " + stage_name(s) + " " +
                       (s.kind == stage_kind::state_variable ? state_variable_kind(s) : class_in_words(s.fclass)) +
                       "\n";
    text += "*   design:   f0 = " + general_digits(design_f0(s), 6) + " Hz";
    if (s.kind != stage_kind::rc_lag) text += ", q = " + general_digits(s.q, 6);
    if (s.Tz > 0) text += ", fz = " + general_digits(design_fz(s), 6) + " Hz";
    text += "\n*   realised: ";
    if (!r.found) return text + "no pole pair near the design\n";
    text += "f0 = " + general_digits(r.f0, 6) + " Hz";
    if (s.kind != stage_kind::rc_lag) text += ", q = " + general_digits(r.q, 6);
    if (s.Tz > 0) text += ", fz = " + general_digits(r.fz, 6) + " Hz";
    text += ", gain = " + general_digits(r.gain, 6) + "\n";
    if (s.kind == stage_kind::sallen_key && s.fclass == Bandpass && s.gain < 1)
        text += "*   an amplifier gain below 1: an ideal gain block\n";
    return text;
}

std::string element_line(const element &e) {
    switch (e.kind) {
    case part::resistor:
    case part::capacitor: return e.name + " " + e.a + " " + e.b + " " + spice_number(e.value);
    case part::opamp: return e.name + " " + e.a + " " + e.b + " " + e.out + " opamp";
    // An E line names the output pair first and the controlling pair second, hence out and ground
    // before a and ground.
    case part::gain_block:
        return e.name + " " + e.out + " 0 " + e.a + " 0 " + spice_number(e.value);
    }
    return "";
}

// The output follows `from`, held within the rails less the swing. (Not
// ngspice's limiter: its .noise gives a density of 0 at some frequencies.)
std::string rails(const std::string &from, const std::string &to, const opamp_model &m) {
    // With limits of +12 and -12 V, 15 V gives 12 and -20 V gives -12.
    return "Bout " + to + " 0 V = max(min(V(" + from + "), " + spice_number(m.output_high()) + "), " +
           spice_number(m.output_low()) + ")\n";
}

// With the noise, the pole's resistance is a conductance (a controlled
// source), which adds none of its own.
std::string opamp_subcircuit(const opamp_model &m, const netlist_noise *noise) {
    std::string text;
    const spice_noise_parts parts = noise ? opamp_noise_parts(m, noise->temperature_c) : spice_noise_parts{"", "plus"};
    const std::string &plus = parts.plus_input;
    // The output resistance: a conductance from the amplifier's own output
    // (noiseless, as a controlled source); the input capacitance across the inputs.
    const std::string drive = m.rout > 0 ? "amp" : "out";
    std::string output_stage;
    // The current from amp to out is (V(amp) - V(out)) / rout, as through a resistor: 50 ohms is
    // written as 0.02 S.
    if (m.rout > 0) output_stage += "Gout amp out amp out " + spice_number(1 / m.rout) + "\n";
    if (m.cin > 0) output_stage += "Cin plus minus " + spice_number(m.cin) + "\n";
    if (m.ideal()) {
        const double gain = m.a0_given ? m.a0 : spice_ideal_gain;
        text += m.a0_given ? "* op-amp: a flat voltage gain A0 = " + general_digits(gain, 6) + "\n"
                           : "* op-amp: ideal, a voltage gain of " + general_digits(gain, 6) + "\n";
        text += ".subckt opamp plus minus out\n" + parts.lines;
        // Without noise the amplifier stays linear here, whatever rails the model has.
        if (noise && m.has_rails())
            text += "Eamp free 0 " + plus + " minus " + spice_number(gain) + "\n" + rails("free", drive, m);
        else
            text += "Eamp " + drive + " 0 " + plus + " minus " + spice_number(gain) + "\n";
    } else {
        text += "* op-amp: one pole, A(s) = A0 / (1 + s A0 / (2 pi GBW)), A0 = " +
                general_digits(m.a0, 6) + ", GBW = " + general_digits(m.gbw, 6) + " Hz\n";
        text += ".subckt opamp plus minus out\n" + parts.lines;
        // The slew rate: the current into the pole's capacitance held to SR C.
        if (noise && m.slew > 0) {
            // C is 1 / (2 pi GBW). A slew of 1e6 V/s with a GBW of 1 MHz gives 0.159 A into 0.159
            // uF, which is 1e6 V/s again.
            const std::string limit = spice_number(m.slew / (two_pi * m.gbw));
            text += "Bamp 0 pole I = max(min(V(" + plus + ", minus), " + limit + "), -" + limit + ")\n";
        } else {
            // 1 S drives the pole, so the DC gain equals the pole's resistance, A0. With A0 = 1e5
            // and GBW = 1 MHz the corner falls at 10 Hz.
            text += "Gamp 0 pole " + plus + " minus 1\n";
        }
        if (noise)
            text += "Gpole pole 0 pole 0 " + spice_number(1 / m.a0) + "\n";
        else
            text += "Rpole pole 0 " + spice_number(m.a0) + "\n";
        text += "Cpole pole 0 " + spice_number(1 / (two_pi * m.gbw)) + "\n";
        if (noise && m.has_rails())
            text += rails("pole", drive, m);
        else
            text += "Eout " + drive + " 0 pole 0 1\n";
    }
    return text + output_stage + ".ends opamp\n";
}

}  // namespace

// A count of 101 and a step of 10 Hz give 101 points from 0 to 1000 Hz, or 100 points from 10 to
// 1000 Hz without DC; the spacing is the same either way.
ac_sweep grid_sweep(int count, double step, bool passes_dc) {
    const double last = (count - 1) * step;
    if (passes_dc) return {count, 0, last};
    return {count - 1, step, last};
}

std::string spice_netlist(const std::vector<built_stage> &stages, const opamp_model &m,
                          const ac_sweep &sweep, const std::string &title, const netlist_noise *noise) {
    // SPICE takes the first line as the title, so nothing may come before it.
    std::string text = title + "\n";
    if (noise)
        for (const std::string &line : noise->comments) text += "* " + line + "\n";
    text += opamp_subcircuit(m, noise);
    text += "Vin " + std::string(input_node) + " 0 DC 0 AC 1\n";
    std::string input = input_node;
    int number = 1;
    for (const built_stage &s : stages) {
        // The number goes into the stage's element and node names, which keeps one stage's R1 or
        // "out" apart from another's.
        const circuit c = stage_circuit(s, number, input);
        text += stage_comment(s, number, m);
        for (const element &e : c.elements) text += element_line(e) + "\n";
        input = c.output;
        number++;
    }
    text += ".ac lin " + std::to_string(sweep.points) + " " + spice_number(sweep.start) + " " +
            spice_number(sweep.stop) + "\n";
    text += ".options nopage\n";
    // With tnom equal to temp, ngspice sees no departure from nominal temperature by which to
    // rescale values.
    if (noise)
        text += ".options temp=" + spice_number(noise->temperature_c) + " tnom=" + spice_number(noise->temperature_c) +
                "\n";
    // `input` now names the last stage's output, or the source node itself when there are no
    // stages.
    text += ".print ac vm(" + input + ") vdb(" + input + ")\n";
    text += ".end\n";
    return text;
}
