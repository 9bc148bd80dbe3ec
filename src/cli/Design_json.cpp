/*
 * Turns a filter record, and the results computed from it, into JSON text. The main path starts
 * with an object holding the parameters, merges into it either the design's poles, stages and
 * realisation or the refusal, then adds notes, warnings, mask, sensitivities and Monte Carlo
 * figures as far as they apply. The helpers either return a finished value or add keys to an
 * object the caller passes, and they only read the filter record, which must therefore be fully
 * computed beforehand. Keys come out in the order they are first assigned, because the ordered
 * variant of the JSON type is used. The order table takes a separate path that needs no filter
 * record.
 */
#include "cli/Design_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "circuits/Circuit_relations.h"
#include "cli/Control_words.h"
#include "engine/Enum_words.h"
#include "circuits/Headroom.h"
#include "io/Refusal.h"
#include "circuits/Sensitivity.h"
#include "circuits/Dynamic_range.h"
#include "circuits/Preferred_values.h"
#include "circuits/Stage_circuit.h"
#include "circuits/State_variable.h"
#include "io/Constants.h"

using json = nlohmann::ordered_json;

namespace {


// Decides both whether the parameters show a stop band figure and whether the design lists its
// zeros. A band-stop counts whatever its response.
bool has_zeros(const TFilter &f) {
    return f.sclass == InverseChebyshev || f.sclass == Elliptic || f.fclass == Bandstop;
}

// The first ten keys are written for every design; those after them only where the setting is in
// use, so a missing key means it was not asked for or has its default.
json parameters(const TFilter &f) {
    json j = {{"class", class_word(f.fclass)},
            {"response", response_word(f.sclass)},
            {"circuit", circuit_word(f.cclass)},
            {"freq", f.frequency},
            {"order", f.poles},
            {"ripple", f.ripple},
            {"bandwidth", f.bandwidth},
            {"fs", f.samplingfreq},
            {"resistors", resistors_word(f.series)},
            {"gbw", f.gbw}};
    if (has_zeros(f)) j["stopband"] = f.stopband;
    if (f.gain_asked) j["gain"] = f.gain_db;
    // Row 1 of the table is the spelling for the flag being set; when it is not, no key is
    // written.
    if (f.headroom_order) j["stage_order"] = stage_order_spellings.rows[1].word;
    if (f.level_asked) j["resistor_level"] = f.resistor_level;
    if (f.buffer) j["buffer"] = true;
    // The enumerators serve as row numbers, so the spelling table must keep their order. With _e6
    // the key is left out, and a value that is neither _e6 nor _e12 is written as the _e24 row.
    if (f.capacitor_series != _e6) j["capacitors"] = capacitor_spellings.rows[f.capacitor_series == _e12 ? _e12 : _e24].word;
    return j;
}

// The tolerances, only where one is set: other designs' JSON stays as it was.
void add_tolerances(json &p, const tolerances &t) {
    if (!t.any()) return;
    p["tolerance_r"] = t.r;
    p["tolerance_c"] = t.c;
    // The enumerator is the row number here too: reordering either the enumeration or the table
    // would write the wrong word.
    p["distribution"] = spread_spellings.rows[static_cast<int>(t.shape)].word;
    p["gbw_spread"] = t.gbw;
}

// JSON has no spelling for infinity or NaN. Such a figure becomes null, so its key stays present
// and a reader can tell "no number" from "not reported".
json number_or_null(double d) { return std::isfinite(d) ? json(d) : json(nullptr); }

json sensitivity(const TFilter &f) {
    json stages = json::array();
    for (const stage_sensitivity &s : record_sensitivities(f)) {
        json parts = json::array();
        for (const part_sensitivity &p : s.parts)
            parts.push_back({{"part", p.name}, {"tolerance", p.tolerance}, {"f0", number_or_null(p.f0)},
                             {"q", number_or_null(p.q)}, {"gain", number_or_null(p.gain)}});
        json j = {{"kind", kind_name(s.kind)}, {"parts", parts}};
        j["f0_worst"] = s.f0_worst;
        // A first-order lag has one real pole and so no q to spread.
        if (s.kind != stage_kind::rc_lag) j["q_worst"] = s.q_worst;
        stages.push_back(j);
    }
    return stages;
}

json spread(const spread_percentiles &p) {
    return {{"p5", number_or_null(p.p5)}, {"p50", number_or_null(p.p50)}, {"p95", number_or_null(p.p95)}};
}

// The grades may be null, and then neither "grades" nor "grade_runs" appears.
json monte_carlo_json(const monte_carlo_result &m, const std::vector<grade_yield> *grades) {
    json j = {{"runs", m.runs}, {"seed", m.seed}, {"passed", m.passed}};
    j["yield"] = m.yield;
    j["yield_low"] = m.yield_low;
    j["yield_high"] = m.yield_high;
    // The yield means something different with and without a specification, so the criterion the
    // runs were counted by is written beside it.
    j["yield_of"] = m.masked ? "the specification's mask met"
                             : "pass band within the allowed deviation of the nominal circuit's";
    j["percentiles"] = {{"passband_gain_db", spread(m.gain)}, {"f3db", spread(m.f3db)}, {"margin_db", spread(m.margin)}};
    if (grades != nullptr) {
        json table = json::array();
        for (const grade_yield &g : *grades)
            table.push_back({{"tolerance_r", g.r}, {"tolerance_c", g.c}, {"yield", g.yield},
                             {"yield_low", g.yield_low}, {"yield_high", g.yield_high}});
        j["grades"] = table;
        // The smaller of the two counts: below the cap it equals "runs", above it the cap itself.
        j["grade_runs"] = std::min(m.runs, most_grade_runs);
    }
    return j;
}

// Which parts a stage's circuit has, as its report lists them.
struct parts {
    // Set where op_amp_stage is to write the third resistor or capacitor; the two are never both
    // set.
    bool R3, C3;
    stage_kind kind;
};

// The circuit is tested before the filter class. State-variable stages have R3 in every class;
// Rauch swaps it for C3 in a high-pass, giving {false, true}; what remains is taken as Sallen and
// Key, with R3 in a band-pass only. Digital designs must not come here, and realisation skips its
// loop for them.
parts parts_of(circuit_class c, filter_class f) {
    if (c == StateVariable) return {true, false, stage_kind::state_variable};
    if (c == Rauch) return {f != Highpass, f == Highpass, stage_kind::multiple_feedback};
    return {f == Bandpass, false, stage_kind::sallen_key};
}

// Where a stage's gain is taken (its own centre for a band-pass; a notch's
// at 0 Hz, in a high-pass design at the high-frequency limit).
const char *gain_reference(filter_class c, double T, double Tz) {
    if (c == Bandstop) return "0 Hz";
    // Before "::" the language looks only for types and namespaces, so these labels name the
    // enumeration although this function has the same name.
    switch (reference_of_stage(c, T, Tz)) {
    case gain_reference::dc: return "0 Hz";
    case gain_reference::high_frequency: return "high-frequency limit";
    default: return "centre";
    }
}

// Sallen and Key: `gain` is the amplifier's, K = 1 + Rb/Ra. Multiple
// feedback: the stage's own at its reference frequency, from its values with
// an ideal op-amp (a band-pass without its divider has -(R2/R1) C1/(C1 + C2),
// far from -1).
json op_amp_stage(const stage &s, parts p) {
    json j = {{"R1", s.R1}, {"R2", s.R2}};
    // The multiple-feedback band-pass stage has no R3: an open circuit.
    if (p.R3 && std::isfinite(s.R3)) j["R3"] = s.R3;
    j["C1"] = s.C1;
    j["C2"] = s.C2;
    if (p.C3) j["C3"] = s.C3;
    // These parts are keyed by their own names, so a name equal to one written above would replace
    // that value.
    for (const named_value &v : further_parts(s, p.kind)) j[v.name] = v.value;
    if (p.kind == stage_kind::sallen_key) {
        j["gain"] = s.gain;
        j["gain_of"] = "amplifier";
    } else {
        // Worked out from the part values, not taken from s.gain, which is written for Sallen and
        // Key only.
        j["gain"] = ideal_figures(built_from(s, p.kind)).gain;
        j["gain_of"] = "stage";
        j["gain_at"] = gain_reference(s.fclass, s.T, s.Tz);
    }
    return j;
}

// least_gbw and what it holds the stage to: the design's f0 and q, or, where
// the values alone miss them by more than the tolerance, the circuit's own
// with an ideal op-amp; null where there is no such reference or no GBW.
void add_least_gbw(json &b, const built_stage &s, const opamp_model &m) {
    const gbw_reference ref = reference_of(s);
    b["least_gbw"] = least_gbw(s, nullptr, m);
    if (!ref.found) {
        // The key stays, as null, while least_gbw_f0 and least_gbw_q are left out altogether: a
        // reader should look at this one first.
        b["least_gbw_against"] = nullptr;
        return;
    }
    b["least_gbw_against"] = ref.against_ideal ? "ideal op-amp" : "design";
    b["least_gbw_f0"] = ref.f0;
    b["least_gbw_q"] = ref.q;
}

// Every section of "./filter.h" (a first-order one with b2 = a2 = 0) and its
// input gain, so that the filter can be rebuilt from the JSON alone.
void add_digital_filter(json &r, const digital_cascade &c, double fs) {
    json stages = json::array();
    for (unsigned i = 0; i < c.count; i++) {
        const digital_section &s = c.section[i];
        stages.push_back({{"b0", s.b0}, {"b1", s.b1}, {"b2", s.b2}, {"a1", s.a1}, {"a2", s.a2}});
    }
    // Replaces the empty list that realisation has already put under this key.
    r["stages"] = stages;
    if (c.count > 0) r["gain"] = c.gain;
    r["fs"] = fs;
}

// The output noise of the circuit as built, its largest contributors first.
json noise_json(const TFilter &f) {
    const output_noise &n = f.built_noise_figures;
    json contributors = json::array();
    for (const noise_contributor &c : n.contributors)
        contributors.push_back({{"component", c.component}, {"stage", c.stage}, {"uv_rms", c.uv_rms}});
    // The integrated noise is held in volts and written in microvolts: 0.000012 becomes 12. The
    // last two keys start as null and stay so unless a range was found below.
    json j = {{"band", {n.band_low, n.band_high}},
              {"temperature_c", f.built_noise.temperature_c},
              {"integrated_uv_rms", n.integrated_v_rms * 1e6},
              {"contributors", contributors},
              {"max_input_v_rms", nullptr},
              {"dynamic_range_db", nullptr}};
    const dynamic_range &d = f.built_range;
    if (!d.found) return j;
    j["max_input_v_rms"] = d.max_input_v_rms;
    // A range that is not finite leaves the null from above in place.
    if (std::isfinite(d.dynamic_range_db)) j["dynamic_range_db"] = d.dynamic_range_db;
    j["limited_by"] = {{"stage", d.stage}, {"by", d.by_slew ? "slew rate" : "swing"}, {"at_hz", d.at_hz}};
    if (const std::string w = dynamic_range_warning(d); !w.empty()) j["warning"] = w;
    return j;
}

// What the circuit as built really does, stage by stage (the lag last), and
// the cascade's passband gain, with the op-amp of the controls.
void add_as_built(json &r, const TFilter &f) {
    const std::vector<built_stage> stages = built_stages(f);
    const opamp_model m = built_opamp(f);
    const double passband_db = passband_gain_db(stages, m, f.frequency);
    // Each op-amp output's peak above the output level, with an asked gain or order.
    const bool with_headroom = f.built_gain_asked || f.built_headroom_order;
    // Empty unless asked for, so the loop may index it only under the same with_headroom test.
    const std::vector<double> headroom = with_headroom ? headroom_db(stages, m, passband_db) : std::vector<double>{};
    json built = json::array();
    for (const built_stage &s : stages) {
        const stage_figures figures = realised(s, m);
        json b = {{"kind", stage_name(s)}};
        // Where the op-amp model yields no figures these keys are missing, but the design's own
        // values below are still written.
        if (figures.found) {
            b["f0"] = figures.f0;
            if (s.kind != stage_kind::rc_lag) b["q"] = figures.q;
            b["gain"] = figures.gain;
            // A Tz above 0 marks a stage with a notch; the others get neither fz nor design_fz.
            if (s.Tz > 0) b["fz"] = figures.fz;
        }
        b["gain_at"] = gain_reference(s.fclass, s.T, s.Tz);
        if (s.Tz > 0) b["design_fz"] = design_fz(s);
        b["design_f0"] = design_f0(s);
        // Three cases: a second-order stage is held to f0 and q, a buffered lag to f0 alone, and
        // an unbuffered lag has no op-amp, so it gets neither a least GBW nor a headroom.
        if (s.kind != stage_kind::rc_lag) {
            b["design_q"] = s.q;
            add_least_gbw(b, s, m);
            // The current stage's index is built.size(), since each pass appends one object, at
            // its end. An early "continue" would shift every later headroom.
            if (with_headroom) b["headroom_db"] = headroom[built.size()];
        } else if (s.buffered) {
            // Against its design f0 alone.
            b["least_gbw"] = least_gbw(s);
            b["least_gbw_against"] = "design";
            if (with_headroom) b["headroom_db"] = headroom[built.size()];
        }
        built.push_back(b);
    }
    r["built"] = built;
    r["opamp_gbw"] = f.built_gbw;
    r["passband_gain_db"] = passband_db;
    // The zeros stand for T and Tz, as this is the whole filter's reference and not one stage's.
    r["passband_gain_at"] = f.fclass == Bandpass ? "design frequency" : gain_reference(f.fclass, 0, 0);
    if (f.built_noise.asked) r["noise"] = noise_json(f);
}

// The lag's R1 and C1; buffered, its amplifier and its gain.
json first_order(const stage &lag) {
    json j = {{"R1", lag.R1}, {"C1", lag.C1}};
    if (!lag.buffered) return j;
    j["buffered"] = true;
    // An Rb of 0 means no divider, so both resistors are left out; the gain is written either way.
    if (lag.Rb > 0) {
        j["Ra"] = lag.Ra;
        j["Rb"] = lag.Rb;
    }
    j["gain"] = lag.gain;
    return j;
}

json realisation(const TFilter &f) {
    json stages = json::array();
    json r = {{"circuit", circuit_word(f.cclass)}};
    // The division drops the remainder: order 5 gives stages st[0] and st[1] here, and the lag
    // below is st[2].
    for (unsigned i = 0; i < f.poles / 2 && f.cclass != ZDomain; i++)
        stages.push_back(op_amp_stage(f.st[i], parts_of(f.cclass, f.fclass)));
    r["stages"] = stages;
    if (f.cclass == ZDomain) add_digital_filter(r, f.digital, f.samplingfreq);
    else if (f.poles % 2 == 1)
        r["first_order"] = first_order(f.st[f.poles / 2]);
    // The built figures are added only when the record holds built stages.
    if (f.built_count > 0) add_as_built(r, f);
    return r;
}

json design(const TFilter &f, bool synthesised) {
    json poles = json::array();
    // Poles are stored one to a record over all of st, whereas T and q below use only the first
    // half, one record to a pole pair.
    for (unsigned i = 0; i < f.poles; i++) poles.push_back({f.st[i].pole.real(), f.st[i].pole.imag()});
    json stages = json::array();
    for (unsigned i = 0; i < f.poles / 2; i++) {
        // T is a time constant: 0.000159155 gives an f0 of about 1000.
        stages.push_back({{"T", f.st[i].T}, {"q", f.st[i].q}, {"f0", 1 / (two_pi * f.st[i].T)}});
        if (f.st[i].Tz > 0) stages.back()["fz"] = 1 / (two_pi * f.st[i].Tz);
    }
    json j = {{"poles", poles}};
    if (has_zeros(f)) {
        json zeros = json::array();
        // The list is "zeros" and the count, written for every design, is "zeroes"; both spellings
        // are part of the output.
        for (unsigned i = 0; i < f.zeroes; i++) zeros.push_back({f.st[i].zero.real(), f.st[i].zero.imag()});
        j["zeros"] = zeros;
    }
    j["zeroes"] = f.zeroes;
    j["stages"] = stages;
    // An odd order leaves one real pole, described by its time constant alone.
    if (f.poles % 2 == 1) j["tau"] = f.tau;
    if (synthesised) j["realisation"] = realisation(f);
    return j;
}

// A single edge becomes a plain number and a pair an array; e[1] is read only when n is not 1.
json edges(const double *e, int n) {
    if (n == 1) return e[0];
    return json::array({e[0], e[1]});
}

json mask_object(filter_class c, const mask_report &r) {
    const int n = mask_edges(c);
    json m = {{"pass", edges(r.mask.pass, n)}, {"stop", edges(r.mask.stop, n)}, {"ap", r.mask.ap_db},
              {"as", r.mask.as_db}};
    // A delay limit of 0 counts as none set.
    if (r.mask.delay_pct > 0) m["delay"] = r.mask.delay_pct;
    // Margins are written only for a designable filter, but "meets" is there in every case.
    if (r.design.designable) {
        m["margin_pass_db"] = r.design.margin_pass_db;
        m["margin_stop_db"] = r.design.margin_stop_db;
    }
    m["meets"] = r.design.meets();
    if (r.built.judged) {
        m["meets_as_built"] = r.built.meets();
        m["margin_pass_db_as_built"] = r.built.margin_pass_db;
        m["margin_stop_db_as_built"] = r.built.margin_stop_db;
    }
    return m;
}

}  // namespace

std::string design_json(const TFilter &used, const TFilter *designed, bool synthesised,
                        const std::string &refusal, const std::vector<std::string> &notes,
                        const std::vector<std::string> &warnings, int indent, const mask_report *mask) {
    // The two nulls are the Monte Carlo result and the grade table; they also select the longer
    // overload.
    return design_json(used, designed, synthesised, refusal, notes, warnings, nullptr, nullptr, indent, mask);
}

std::string design_json(const TFilter &used, const TFilter *designed, bool synthesised,
                        const std::string &refusal, const std::vector<std::string> &notes,
                        const std::vector<std::string> &warnings, const monte_carlo_result *mc,
                        const std::vector<grade_yield> *grades, int indent, const mask_report *mask) {
    json j = {{"parameters", parameters(used)}};
    add_tolerances(j["parameters"], used.tol);
    // The merge is at the top level: "poles", "stages" and the rest become neighbours of
    // "parameters", and a key already present would be overwritten.
    if (designed != nullptr) j.update(design(*designed, synthesised));
    else j["refusal"] = shown_words(refusal);
    j["notes"] = notes;
    j["warnings"] = warnings;
    if (mask != nullptr) j["mask"] = mask_object(used.fclass, *mask);
    // Needs a circuit with built stages and at least one tolerance; without either the key is
    // absent.
    if (designed != nullptr && synthesised && designed->built_count > 0 && designed->tol.any())
        j["sensitivity"] = sensitivity(*designed);
    if (mc != nullptr) j["monte_carlo"] = monte_carlo_json(*mc, grades);
    return j.dump(indent) + "\n";
}

std::string order_table_json(const order_table &t) {
    json rows = json::array();
    for (int i = 0; i < table_responses; i++) {
        const order_row &row = t.rows[i];
        const design_point &d = row.design;
        json o = {{"response", response_word(d.shape)}};
        // Order 0 marks a response with no design: its row holds just the response and a null
        // order.
        if (d.order == 0) {
            o["order"] = nullptr;
        } else {
            o["order"] = d.order;
            o["raised"] = row.raised;
            o["freq"] = d.freq;
            if (d.bandwidth > 0) o["bandwidth"] = d.bandwidth;
            o["ripple"] = d.ripple_db;
            o["stopband"] = d.stopband_db;
            o["margin_pass_db"] = row.verdict.margin_pass_db;
            o["margin_stop_db"] = row.verdict.margin_stop_db;
            o["delay_pct"] = row.verdict.delay_pct;
            // A negative count means there is none to give and is written as null.
            if (row.opamps >= 0) o["opamps"] = row.opamps;
            else o["opamps"] = nullptr;
            // Compares row numbers, so at most one row is true, and none if t.chosen lies outside
            // the table.
            o["chosen"] = i == t.chosen;
        }
        rows.push_back(o);
    }
    return rows.dump(2) + "\n";
}
