#include "circuits/Stage_circuit.h"
#include "engine/Enum_words.h"

#include <cmath>

const char *kind_name(stage_kind t) {
    const spelling *name = stage_kind_spellings.at(static_cast<int>(t));
    return name ? name->prose : "";
}

// A stage is of the classes a circuit builds (band-stop: the state-variable notches).
const char *class_in_words(filter_class c) {
    return class_spellings.rows[c >= Lowpass && c <= Bandstop ? c : Bandpass].prose;
}

const char *stage_name(const built_stage &s) {
    return s.kind == stage_kind::rc_lag && s.buffered ? "buffered first-order" : kind_name(s.kind);
}

const char *const ground_node = "0";
const char *const input_node = "in";

namespace {

struct builder {
    circuit &c;
    std::string suffix;  // "_s<number>"
    std::string prefix;  // "s<number>_"

    std::string node(const char *role) const { return prefix + role; }

    void add(part kind, const std::string &name, const std::string &a, const std::string &b,
             double value, const std::string &out = "") {
        c.elements.push_back({kind, name + suffix, a, b, out, value});
    }
    void R(const char *name, const std::string &a, const std::string &b, double v) {
        add(part::resistor, name, a, b, v);
    }
    void C(const char *name, const std::string &a, const std::string &b, double v) {
        add(part::capacitor, name, a, b, v);
    }
    void opamp(const std::string &plus, const std::string &minus, const std::string &out,
               const char *name = "Xamp") {
        add(part::opamp, name, plus, minus, 0, out);
    }
};

// In through the series pair to the non-inverting input of a follower; the
// element from the junction goes to the output, the one from the input to
// ground: resistors in series for the low-pass, capacitors for the high-pass.
// An amplifier of gain 1 + Rb/Ra, or a follower when Rb = 0.
void sallen_key_amplifier(builder &b, const built_stage &s, const std::string &p,
                          const std::string &out) {
    if (s.Rb == 0) {
        b.opamp(p, out, out);
        return;
    }
    const std::string n = b.node("minus");
    b.R("Ra", n, ground_node, s.Ra);
    b.R("Rb", n, out, s.Rb);
    b.opamp(p, n, out);
}

// With an asked gain below the stage's own, R1's divider resistor to ground.
void input_divider(builder &b, const built_stage &s, const std::string &j) {
    if (std::isfinite(s.Rd)) b.R("Rd", j, ground_node, s.Rd);
}

void sallen_key_follower(builder &b, const built_stage &s, const std::string &in) {
    const std::string j = b.node("junction"), p = b.node("plus"), out = b.node("out");
    if (s.fclass == Highpass) {
        b.C("C1", in, j, s.C1);
        b.C("C2", j, p, s.C2);
        b.R("R2", j, out, s.R2);
        b.R("R1", p, ground_node, s.R1);
    } else {
        b.R("R1", in, j, s.R1);
        input_divider(b, s, j);
        b.R("R2", j, p, s.R2);
        b.C("C2", j, out, s.C2);
        b.C("C1", p, ground_node, s.C1);
    }
    sallen_key_amplifier(b, s, p, out);
}

// R1 into the junction, C1 from it to ground, R3 back from the output, C2 on
// to the non-inverting input with R2 to ground; gain 1 + Rb/Ra.
void sallen_key_band(builder &b, const built_stage &s, const std::string &in) {
    const std::string j = b.node("junction"), p = b.node("plus"), out = b.node("out");
    b.R("R1", in, j, s.R1);
    input_divider(b, s, j);
    b.C("C1", j, ground_node, s.C1);
    b.R("R3", j, out, s.R3);
    b.C("C2", j, p, s.C2);
    b.R("R2", p, ground_node, s.R2);
    if (s.gain < 1)
        b.add(part::gain_block, "Eamp", p, "", s.gain, out);
    else
        sallen_key_amplifier(b, s, p, out);
}

// Series element into node A, the shunt from A to ground, the link from A to
// the inverting input, the inner feedback from there to the output and the
// outer one from A to the output; the non-inverting input is grounded.
void multiple_feedback(builder &b, const built_stage &s, const std::string &in) {
    const std::string A = b.node("junction"), n = b.node("minus"), out = b.node("out");
    switch (s.fclass) {
    case Highpass:
        b.C("C1", in, A, s.C1);
        b.R("R1", A, ground_node, s.R1);
        b.C("C3", A, n, s.C3);
        b.R("R2", n, out, s.R2);
        b.C("C2", A, out, s.C2);
        break;
    case Bandpass:
        b.R("R1", in, A, s.R1);
        if (std::isfinite(s.R3)) b.R("R3", A, ground_node, s.R3);
        b.C("C1", A, n, s.C1);
        b.R("R2", n, out, s.R2);
        b.C("C2", A, out, s.C2);
        break;
    default:
        b.R("R1", in, A, s.R1);
        b.C("C1", A, ground_node, s.C1);
        b.R("R3", A, n, s.R3);
        b.C("C2", n, out, s.C2);
        b.R("R2", A, out, s.R2);
        break;
    }
    b.opamp(ground_node, n, out);
}

// The passive lag: R1 in series and C1 to ground for the low-pass, the
// other way round for the high-pass; unloaded at the end of the cascade.
// Buffered, the same pair drives a non-inverting amplifier.
void rc_lag(builder &b, const built_stage &s, const std::string &in) {
    const std::string out = b.node("out");
    if (s.buffered) {
        const std::string p = b.node("plus");
        if (s.fclass == Highpass) {
            b.C("C1", in, p, s.C1);
            b.R("R1", p, ground_node, s.R1);
        } else {
            b.R("R1", in, p, s.R1);
            b.C("C1", p, ground_node, s.C1);
        }
        sallen_key_amplifier(b, s, p, out);
        return;
    }
    if (s.fclass == Highpass) {
        b.C("C1", in, out, s.C1);
        b.R("R1", out, ground_node, s.R1);
    } else {
        b.R("R1", in, out, s.R1);
        b.C("C1", out, ground_node, s.C1);
    }
}

// The loop amplifier's output is the high-pass, the first integrator's the
// band-pass, the second's the low-pass; the summing amplifier takes the ones
// the stage kind needs (State_variable.h).
void state_variable(builder &b, const built_stage &s, const std::string &in) {
    const state_variable_parts &p = s.sv;
    const std::string plus = b.node("plus"), minus = b.node("minus"), hp = b.node("hp"), bp = b.node("bp"),
                      lp = b.node("lp"), i1 = b.node("int1"), i2 = b.node("int2"), sum = b.node("sum"),
                      out = b.node("out");
    b.R("R1", in, plus, s.R1);
    b.R("R2", bp, plus, s.R2);
    b.R("R3", lp, minus, s.R3);
    b.R("R4", hp, minus, p.R4);
    b.opamp(plus, minus, hp, "Xamp1");
    b.R("R5", hp, i1, p.R5);
    b.C("C1", i1, bp, s.C1);
    b.opamp(ground_node, i1, bp, "Xamp2");
    b.R("R6", bp, i2, p.R6);
    b.C("C2", i2, lp, s.C2);
    b.opamp(ground_node, i2, lp, "Xamp3");
    if (std::isfinite(p.R7)) b.R("R7", hp, sum, p.R7);
    if (std::isfinite(p.R8)) b.R("R8", bp, sum, p.R8);
    if (std::isfinite(p.R9)) b.R("R9", lp, sum, p.R9);
    b.R("R10", sum, out, p.R10);
    b.opamp(ground_node, sum, out, "Xamp4");
}

void add_stage(circuit &c, const built_stage &s, int number, const std::string &input) {
    const std::string n = std::to_string(number);
    builder b{c, "_s" + n, "s" + n + "_"};
    switch (s.kind) {
    case stage_kind::sallen_key:
        if (s.fclass == Bandpass)
            sallen_key_band(b, s, input);
        else
            sallen_key_follower(b, s, input);
        break;
    case stage_kind::multiple_feedback: multiple_feedback(b, s, input); break;
    case stage_kind::rc_lag: rc_lag(b, s, input); break;
    case stage_kind::state_variable: state_variable(b, s, input); break;
    }
    c.output = b.node("out");
}

}  // namespace

circuit stage_circuit(const built_stage &s, int number, const std::string &input) {
    circuit c;
    c.elements.reserve(16);  // the most a stage has
    c.input = input;
    add_stage(c, s, number, input);
    return c;
}

std::vector<std::string> inner_opamp_outputs(const circuit &stage) {
    std::vector<std::string> outputs;
    for (const element &e : stage.elements)
        if (e.kind == part::opamp && e.out != stage.output) outputs.push_back(e.out);
    return outputs;
}

circuit cascade_circuit(const std::vector<built_stage> &stages) {
    circuit c;
    c.input = c.output = input_node;
    int number = 1;
    for (const built_stage &s : stages) add_stage(c, s, number++, c.output);
    return c;
}
