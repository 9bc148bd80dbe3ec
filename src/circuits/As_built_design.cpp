/*
 * Turns the designed stages of a TFilter into circuits with real part values and keeps a snapshot
 * of the result. take_series_values fits a stage's parts to a resistor series; realise_as_built
 * then copies the stages and the settings they were built under into the built_ fields, computes
 * the cascade's response and writes the CSV and the netlist. keep_or_drop_as_built later compares
 * that snapshot with the current design and discards it when they differ. built_from is the shared
 * step from a design stage to a circuit stage.
 */
#include "circuits/As_built_design.h"

#include <cmath>

#include "circuits/Spice_monte_carlo.h"
#include "circuits/As_built.h"
#include "circuits/Circuit_relations.h"
#include "circuits/Noise_design.h"
#include "io/Number_format.h"
#include "io/Output_file.h"
#include "circuits/Spice_netlist.h"
#include "circuits/Spice_noise.h"
#include "circuits/Stage_circuit.h"
#include "circuits/Value_search.h"
#include "circuits/Preferred_values.h"
#include "engine/Enum_words.h"

namespace {

const char *const netlist_path = "./Circuit.cir";
const char *const built_response_path = "./bode_built.csv";

// Two poles make one stage, and an odd pole left over makes an RC lag: 5 poles give 2 + 1 = 3
// stages, with the lag in slot 2, the last.
std::uint32_t stage_count(const TFilter &f) { return f.poles / 2 + f.poles % 2; }

stage_kind slot_kind(const TFilter &f, std::uint32_t i) {
    return i < f.poles / 2 ? kind_of(f.cclass) : stage_kind::rc_lag;
}

std::string netlist_title(const TFilter &f) {
    std::string title =
        "tarnwick: order " + std::to_string(f.poles) + " " + response_spellings.rows[f.sclass].prose + " " +
        class_in_words(f.fclass) + ", " + kind_name(kind_of(f.cclass)) + ", " +
        (f.series == resistor_series::exact ? std::string("exact values")
                                            : std::string(series_name(f.series)) + " resistors") +
        ", ";
    title += f.gbw > 0 ? "op-amp GBW " + general(f.gbw) + " Hz" : "ideal op-amp";
    return f.gain_asked ? title + ", gain " + general(f.gain_db) + " dB" : title;
}

}  // namespace

// Any class not tested for here comes out as Sallen and Key, so check op_amp_circuit first, as
// realise_as_built does.
stage_kind kind_of(circuit_class c) {
    if (c == StateVariable) return stage_kind::state_variable;
    return c == Rauch ? stage_kind::multiple_feedback : stage_kind::sallen_key;
}

bool op_amp_circuit(circuit_class c) { return c == SallKey || c == Rauch || c == StateVariable; }

// Copies just the parts that the kind and class of stage use and leaves the others at their
// initial values, so stale numbers in the design record do not reach the circuit. The initialiser
// is positional and depends on the field order of built_stage. T loses its sign here, which is why
// keep_or_drop_as_built compares with |T|.
built_stage built_from(const stage &s, stage_kind kind) {
    built_stage b{kind,
                  s.fclass,
                  std::fabs(s.T),
                  kind == stage_kind::rc_lag ? 0 : s.q,
                  s.R1,
                  0,
                  0,
                  s.C1,
                  0,
                  0,
                  0,
                  0,
                  1};
    b.aim = s.aim;
    if (kind == stage_kind::rc_lag) {
        b.buffered = s.buffered;
        if (s.buffered) {
            b.gain = s.gain;
            b.Ra = s.Ra;
            b.Rb = s.Rb;
        }
        return b;
    }
    b.R2 = s.R2;
    b.C2 = s.C2;
    if (kind == stage_kind::state_variable) {
        b.R3 = s.R3;
        b.sv = s.sv;
        b.Tz = s.Tz;
        b.gain = s.gain;
        return b;
    }
    const bool sk = kind == stage_kind::sallen_key;
    // The band-pass has an R3 in both remaining circuits, the low-pass only in multiple feedback;
    // C3 belongs to the multiple-feedback high-pass alone.
    if (s.fclass == Bandpass || (!sk && s.fclass == Lowpass)) b.R3 = s.R3;
    if (!sk && s.fclass == Highpass) b.C3 = s.C3;
    // An asked gain gives every Sallen and Key stage its amplifier and
    // perhaps a divider; without one only the band-pass has a gain pair.
    if (sk && (s.fclass == Bandpass || s.aim > 0)) {
        b.gain = s.gain;
        b.Ra = s.Ra;
        b.Rb = s.Rb;
        if (s.aim > 0) b.Rd = s.Rd;
    }
    return b;
}

// Writes the chosen part values back into s, but not T or q: those stay the design's targets. With
// exact values only the gain pair Ra and Rb can change. Returns false when the search finds no
// values, and s is then untouched.
bool take_series_values(stage &s, stage_kind kind, resistor_series choice, ee capacitors) {
    const bool sk_band = (kind == stage_kind::sallen_key && (s.fclass == Bandpass || s.aim > 0)) || (kind == stage_kind::rc_lag && s.buffered);
    built_stage b = built_from(s, kind);
    if (sk_band) b = with_gain_pair(b);
    b.capacitors = capacitors;
    if (choice != resistor_series::exact) {
        const auto found = searched(b, choice);
        if (!found) return false;
        b = *found;
        s.R1 = b.R1;
        s.R2 = b.R2;
        s.R3 = b.R3;
        s.C1 = b.C1;
        s.C2 = b.C2;
        s.C3 = b.C3;
        s.Rd = b.Rd;
        s.sv = b.sv;
        if (sk_band) s.gain = b.gain;
        // built_from copies the gain of a state-variable stage from the record, so the record must
        // hold the gain that the rounded parts give.
        if (kind == stage_kind::state_variable) s.gain = ideal_figures(b).gain;
    }
    if (sk_band) {
        s.Ra = b.Ra;
        s.Rb = b.Rb;
    }
    return true;
}

std::vector<built_stage> built_stages(const TFilter &f) {
    return std::vector<built_stage>(f.built, f.built + f.built_count);
}

// Lists the resistors and capacitors other than R1 to R3 and C1 to C3. The stage suffix is cut
// first: R1_s1 becomes R1 and is skipped, while Ra_s1 becomes Ra and is listed.
std::vector<named_value> further_parts(const stage &s, stage_kind kind) {
    std::vector<named_value> parts;
    for (const element &e : stage_circuit(built_from(s, kind), 1, input_node).elements) {
        if (e.kind != part::resistor && e.kind != part::capacitor) continue;
        const std::string name = e.name.substr(0, e.name.rfind("_s"));
        const bool numbered = name.size() == 2 && name[1] >= '1' && name[1] <= '3';
        if (!numbered) parts.push_back({name, e.value});
    }
    return parts;
}

// Built afresh from the design record, whereas built_stages returns the kept snapshot, which may
// be empty.
std::vector<built_stage> record_stages(const TFilter &f) {
    std::vector<built_stage> stages;
    for (std::uint32_t i = 0; i < stage_count(f); i++) stages.push_back(built_from(f.st[i], slot_kind(f, i)));
    return stages;
}

void realise_as_built(TFilter &f) {
    // Cleared first, so a circuit without op-amps leaves no earlier result behind.
    f.built_count = 0;
    if (!op_amp_circuit(f.cclass)) return;
    for (std::uint32_t i = 0; i < stage_count(f); i++)
        f.built[i] = built_from(f.st[i], slot_kind(f, i));
    f.built_count = stage_count(f);
    // These copies are what keep_or_drop_as_built checks; a new setting that affects the built
    // circuit needs a copy here and a comparison there.
    f.built_series = f.series;
    f.built_gbw = f.gbw;
    f.built_opamp_rest = f.opamp;
    f.built_noise = f.noise;
    f.built_gain_asked = f.gain_asked;
    f.built_headroom_order = f.headroom_order;
    f.built_level_asked = f.level_asked;
    f.built_resistor_level = f.resistor_level;
    f.built_capacitors = f.capacitor_series;
    f.built_buffer = f.buffer;
    f.built_gain_db = f.gain_db;
    const std::vector<built_stage> stages = built_stages(f);
    const opamp_model opamp = opamp_of(f);
    std::vector<double> frequencies(grid_points);
    // The grid starts at 0 Hz and stops one step short of fmax.
    for (int i = 0; i < grid_points; i++) frequencies[i] = i * f.fmax / grid_points;
    const std::vector<double> magnitude = cascade_magnitude(stages, opamp, frequencies);
    output_file(built_response_path,
                "Frequency, Gain\n" + csv_lines(frequencies.data(), magnitude.data(), grid_points));
    double peak = 1;
    // With an asked gain the curve keeps its true gain.
    if (f.fclass == Bandpass && !f.gain_asked) {
        // Scales the stored curve to a peak of 1, while the CSV above keeps the true magnitudes:
        // with a peak of 4, a sample of 2 is stored as 0.5. A response with no positive sample
        // falls back to 1 to avoid dividing by 0.
        peak = 0;
        for (double m : magnitude) peak = std::max(peak, m);
        if (!(peak > 0)) peak = 1;
    }
    for (int i = 0; i < grid_points; i++) f.built_resp[i] = magnitude[i] / peak;
    const ac_sweep sweep = grid_sweep(grid_points, f.fmax / grid_points, f.fclass == Lowpass);
    realise_noise(f, stages);
    const netlist_noise noise = netlist_noise_of(f, stages);
    output_file(netlist_path,
                with_monte_carlo_block(
                    spice_netlist(stages, opamp, sweep, netlist_title(f), f.built_noise.asked ? &noise : nullptr), f,
                    stages, opamp),
                nullptr, durability::on_disk);
}

// Exact comparison of doubles is intended: the snapshot holds plain copies, so an unchanged design
// matches exactly and the slightest change drops the result.
void keep_or_drop_as_built(TFilter &f) {
    bool same = f.built_count == stage_count(f) && f.built_count > 0 &&
                op_amp_circuit(f.cclass) && f.built_series == f.series &&
                f.built_gbw == f.gbw && same_opamp(f.built_opamp_rest, f.opamp) &&
                same_noise_conditions(f.built_noise, f.noise) &&
                f.built_gain_asked == f.gain_asked &&
                f.built_gain_db == f.gain_db && f.built_headroom_order == f.headroom_order &&
                f.built_level_asked == f.level_asked && f.built_resistor_level == f.resistor_level &&
                f.built_capacitors == f.capacitor_series && f.built_buffer == f.buffer;
    for (std::uint32_t i = 0; same && i < f.built_count; i++) {
        const built_stage &b = f.built[i];
        // "For headroom" may have built the design's stages in another order.
        const stage &s = f.st[i < f.poles / 2 ? f.stage_slot[i] : i];
        // The expected values follow built_from: a lag is stored with q = 0, so its q is not
        // compared, and Tz is carried over for state-variable stages alone, so other pairs must
        // show 0.
        same = b.kind == slot_kind(f, i) && b.fclass == f.fclass && b.T == std::fabs(s.T) &&
               (b.kind == stage_kind::rc_lag || (b.q == s.q && b.Tz == (b.kind == stage_kind::state_variable ? s.Tz : 0)));
    }
    // Zeroing the count is enough to drop the result, since built_stages reads no entry beyond it.
    if (!same) f.built_count = 0;
}
