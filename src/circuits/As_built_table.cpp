/*
 * Turns a cascade of built stages into the text of the realisation tables, with no drawing of its
 * own. tables_for walks the stages once, and for each it lists the parts of the stage's circuit,
 * then the design's figures against the realised ones, then the gain, the output peak and the
 * least GBW. One running number, from 1, names the stage in titles and warnings, goes into its
 * circuit's part names and picks its peak. Row notes stay with their stage, while warnings gather
 * over the whole cascade.
 */
#include "circuits/As_built_table.h"

#include <charconv>
#include <cmath>

#include "circuits/As_built.h"
#include "circuits/Circuit_relations.h"
#include "circuits/Headroom.h"
#include "circuits/Impedance_level.h"
#include "circuits/Stage_circuit.h"
#include "circuits/Preferred_values.h"
#include "circuits/State_variable.h"
#include "io/Engineering_format.h"
#include "io/Number_format.h"

namespace {

const char *const ohm = "Ω";
const char *const farad = "F";
const char *const hertz = "Hz";
const char *const no_value = "—";

// Rounded up to three significant digits: enough, never short of it.
double three_digits_up(double v) {
    // The power of ten two places below the leading digit, so v / unit lies from 100 to 1000:
    // 35240 has unit 100 and rounds up to 35300. v must be finite and above 0 for the logarithm.
    const double unit = std::pow(10.0, std::floor(std::log10(v)) - 2);
    // The factor keeps a value that already has three digits where it is; without it a rounding
    // error such as 352.0000000001 would go up to 353.
    return std::ceil(v / unit * (1 - 1e-12)) * unit;
}

// The counterpart for an upper limit, which must not be overstated: 2149000 has unit 10000 and
// gives 2140000.
double three_digits_down(double v) {
    const double unit = std::pow(10.0, std::floor(std::log10(v)) - 2);
    return std::floor(v / unit * (1 + 1e-12)) * unit;
}

// "; a resistor level from 35.2 kΩ to 2.1 MΩ avoids it", or that none does.
std::string level_advice(const built_stage &s) {
    const level_range r = levels_inside(s);
    // Written as a negation so that a NaN at either end also counts as no range.
    if (!(r.least <= r.most)) return "; no resistor level brings this stage's every value inside";
    return "; a resistor level from " + engineering_trimmed(three_digits_up(r.least), ohm) + " to " +
           engineering_trimmed(three_digits_down(r.most), ohm) + " avoids it";
}

std::string stage_title(const built_stage &s, int number) {
    return "Stage " + std::to_string(number) + ": " + stage_name(s) + " " +
           (s.kind == stage_kind::state_variable ? state_variable_kind(s) : class_in_words(s.fclass));
}

// The component's name without the stage suffix "_s<n>".
std::string part_name(const element &e) { return e.name.substr(0, e.name.rfind("_s")); }

// The least GBW, and the notes that go with it, each a line of its own;
// those that are warnings also as lines that name the stage.
std::string least_gbw_text(const built_stage &s, int number, const opamp_model &m,
                           std::vector<std::string> &notes, std::vector<std::string> &warnings) {
    // An unbuffered lag has no op-amp to ask about, so it leaves before any note or warning is
    // made.
    if (s.kind == stage_kind::rc_lag && !s.buffered) return "none (passive)";
    bool against_ideal = false;
    const double g = least_gbw(s, &against_ideal, m);
    if (!std::isfinite(g)) {
        notes.push_back(
            "No GBW keeps f0 and q within 1 %: the open-loop gain A0 = 1e5 alone moves them "
            "further.");
        // notes.back() is the note just pushed, so the table and the warning keep the same
        // wording.
        warnings.push_back("Stage " + std::to_string(number) + ": " + notes.back());
        return no_value;
    }
    // This one explains how the figure was reached and goes to the table alone, not to the
    // warnings.
    if (against_ideal)
        notes.push_back("The values alone miss the design by " +
                        fixed_decimals(100 * relation_error(s), 2) +
                        " %: this keeps f0 and q within 1 % of their values with an ideal op-amp.");
    // Only the text is rounded up; the test below takes g itself. With g = 1.234 MHz the row reads
    // 1.24 MHz, yet an entered 1.235 MHz draws no warning.
    const std::string least = engineering_trimmed(three_digits_up(g), hertz);
    if (!m.ideal() && m.gbw < g) {
        notes.push_back("The entered GBW " + engineering_trimmed(m.gbw, hertz) + " is below it.");
        warnings.push_back("Stage " + std::to_string(number) + ": the op-amp GBW " +
                           engineering_trimmed(m.gbw, hertz) + " is below the least GBW " + least);
    }
    return least;
}

}  // namespace

// The stages already hold their final values: the series chosen here only labels the resistor
// rows.
as_built_tables tables_for(const std::vector<built_stage> &stages, resistor_series choice,
                           const opamp_model &m, double centre, bool headroom, bool levels) {
    const double db = passband_gain_db(stages, m, centre);
    // Without headroom there is still one NaN for each stage, so the lookup by stage number stays
    // in range and the NaN test drops the row.
    const std::vector<double> peaks =
        headroom ? headroom_db(stages, m, db) : std::vector<double>(stages.size(), std::nan(""));
    as_built_tables t;
    const char *tag = choice == resistor_series::exact ? "" : series_name(choice);
    int number = 1;
    for (const built_stage &s : stages) {
        stage_table st{stage_title(s, number), {}};
        // Each stage is drawn alone from the input node; the number passed here gives the suffix
        // that part_name cuts off.
        for (const element &e : stage_circuit(s, number, input_node).elements) {
            const bool resistor = e.kind == part::resistor;
            if (!resistor && e.kind != part::capacitor) continue;
            st.rows.push_back({part_name(e), engineering_trimmed(e.value, resistor ? ohm : farad),
                               resistor ? tag : "", ""});
            // The limits themselves are inside: exactly 100 Ω or 10 MΩ gives no warning.
            const bool outside = resistor
                                     ? e.value < least_resistance || e.value > most_resistance
                                     : e.value < least_capacitance || e.value > most_capacitance;
            if (outside)
                t.warnings.push_back("Stage " + std::to_string(number) + " " + part_name(e) +
                                     " = " + engineering_trimmed(e.value, resistor ? ohm : farad) +
                                     " is outside " +
                                     (resistor ? engineering_trimmed(least_resistance, ohm) + " to " +
                                                     engineering_trimmed(most_resistance, ohm)
                                               : engineering_trimmed(least_capacitance, farad) + " to " +
                                                     engineering_trimmed(most_capacitance, farad)) +
                                     (levels ? level_advice(s) : ""));
        }
        // The realised figures may not be found for this op-amp; each row below then shows a dash
        // in place of a number, and the design's column stays.
        const stage_figures r = realised(s, m);
        const double f0 = design_f0(s);
        st.rows.push_back({"", "design", "as built", "error", true});
        st.rows.push_back({"f0", engineering_trimmed(f0, hertz),
                           r.found ? engineering_trimmed(r.f0, hertz) : no_value,
                           r.found ? signed_change(r.f0 / f0) : no_value});
        // A first-order lag has no q, so there is nothing to compare or divide by.
        if (s.kind != stage_kind::rc_lag)
            st.rows.push_back({"q", figure_or(s.q, no_value), r.found ? figure_or(r.q, no_value) : no_value,
                               r.found ? signed_change(r.q / s.q) : no_value});
        // Tz above 0 marks a notch. The test also keeps design_fz, which is 0 without one, out of
        // the division.
        if (s.Tz > 0)
            st.rows.push_back({"fz", engineering_trimmed(design_fz(s), hertz),
                               r.found ? engineering_trimmed(r.fz, hertz) : no_value,
                               r.found ? signed_change(r.fz / design_fz(s)) : no_value});
        st.rows.push_back({"gain", "", r.found ? figure_or(r.gain, no_value) : no_value, ""});
        const double peak = peaks[number - 1];
        if (!std::isnan(peak))
            st.rows.push_back({"output peak", signed_db(peak), "above the output level", ""});
        // A fresh list for each stage. Its notes must follow the least GBW row directly, since a
        // row without a label belongs to the row above it.
        std::vector<std::string> notes;
        const std::string least = least_gbw_text(s, number, m, notes, t.gbw_warnings);
        st.rows.push_back({"least GBW", least, "", ""});
        for (const std::string &n : notes) st.rows.push_back({"", n, "", ""});
        t.stages.push_back(st);
        number++;
    }
    // A gain a hair below 0 dB reads 0.000, not -0.000.
    t.passband =
        "Passband gain: " + fixed_decimals(std::fabs(db) < 5e-4 ? 0.0 : db, 3) +
        " dB";
    return t;
}
