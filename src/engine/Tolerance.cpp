/*
 * Checks tolerance settings given as text and turns them into numbers. set_tolerance validates a
 * value by its key and stores it in one normal spelling; read_tolerances later parses the stored
 * texts into fractions. Both go through percent, so what set_tolerance stores has to stay readable
 * by it.
 */
#include "engine/Tolerance.h"

#include <cmath>
#include <cstring>

#include "io/Number_format.h"
#include "io/Refusal.h"
#include "io/Si_number.h"
#include "engine/Enum_words.h"

namespace {

// Each text follows the quoted value, hence the leading space. The grades are written out by hand
// and must be changed together with the arrays in the header.
constexpr const char *not_a_grade_r = " is not a resistor grade: 0.1%, 0.5%, 1%, 2% or 5%";
constexpr const char *not_a_grade_c = " is not a capacitor grade: 1%, 2%, 5% or 10%";
constexpr const char *not_a_shape = " is not one of uniform, gauss";
constexpr const char *not_a_spread = " is not a spread from 0% to 100%";
constexpr const char *no_such_setting = "no such setting";

// "1%", "1 %" or "1": the number of percent; nullopt for anything else.
std::optional<double> percent(const std::string &value) {
    std::string text = value;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty() && text.back() == '%') text.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::optional<std::string> plain = si_number_text(text);
    // A prefix would make "1m%" a thousandth of a percent.
    if (!plain || *plain != text || text.empty()) return std::nullopt;
    return si_number(text);
}

// N is deduced from the array, so one function serves both grade lists. The match is exact: 3% is
// refused for a resistor, not rounded to 2% or 5%.
template <int N>
std::optional<double> grade(const std::string &value, const double (&grades)[N]) {
    const std::optional<double> p = percent(value);
    if (!p) return std::nullopt;
    for (double g : grades)
        if (*p == g) return g;
    return std::nullopt;
}

}  // namespace

// The number of entries must equal tolerance_key_count in the header, which other users of the
// array have to rely on.
const char *const tolerance_keys[] = {"tolerance-r", "tolerance-c", "distribution", "gbw-spread"};

bool is_tolerance_key(const std::string &key) {
    for (const char *k : tolerance_keys)
        if (key == k) return true;
    return false;
}

// The value is checked before anything is assigned, so a refusal leaves t as it was. A value of
// spaces alone is not empty and is refused, not taken as a clear.
std::string set_tolerance(tolerance_controls &t, const std::string &key, const std::string &value) {
    if (!is_tolerance_key(key)) return no_such_setting;
    if (value.empty()) {
        if (key == "tolerance-r") t.r.clear();
        else if (key == "tolerance-c") t.c.clear();
        else if (key == "distribution") t.distribution.clear();
        else t.gbw_spread.clear();
        return "";
    }
    if (key == "tolerance-r") {
        const std::optional<double> g = grade(value, resistor_grades);
        if (!g) return quoted_value(value) + not_a_grade_r;
        // percent_text takes a fraction: "5" is read as 5 and passed on as 0.05.
        t.r = percent_text(*g / 100);
    } else if (key == "tolerance-c") {
        const std::optional<double> g = grade(value, capacitor_grades);
        if (!g) return quoted_value(value) + not_a_grade_c;
        t.c = percent_text(*g / 100);
    } else if (key == "distribution") {
        // The enumerator is the row index, so the table's rows must stand in the order of
        // spread_shape.
        const char *uniform = spread_spellings.rows[static_cast<int>(spread_shape::uniform)].word;
        const char *gauss = spread_spellings.rows[static_cast<int>(spread_shape::gauss)].word;
        if (value == uniform) t.distribution = uniform;
        else if (value == gauss || value == "gaussian") t.distribution = gauss;
        else return quoted_value(value) + not_a_shape;
    } else {
        const std::optional<double> p = percent(value);
        // Both ends are accepted, 0% and 100%.
        if (!p || *p < 0 || *p > 100) return quoted_value(value) + not_a_spread;
        t.gbw_spread = percent_text(*p / 100);
    }
    return "";
}

// A key that is none of the first three gives the GBW spread, so check it with is_tolerance_key
// first. The reference lives as long as t.
const std::string &tolerance_text(const tolerance_controls &t, const std::string &key) {
    if (key == "tolerance-r") return t.r;
    if (key == "tolerance-c") return t.c;
    if (key == "distribution") return t.distribution;
    return t.gbw_spread;
}

tolerances read_tolerances(const tolerance_controls &t) {
    tolerances out;
    // An empty or unreadable text counts as 0, that is no tolerance; "5%" gives 0.05.
    auto fraction = [](const std::string &text) {
        const std::optional<double> p = percent(text);
        return p ? *p / 100 : 0.0;
    };
    out.r = fraction(t.r);
    out.c = fraction(t.c);
    out.gbw = fraction(t.gbw_spread);
    // Compares with the table's spelling alone; "gaussian" works because set_tolerance has already
    // replaced it. Anything else, empty included, is uniform.
    out.shape = t.distribution == spread_spellings.rows[static_cast<int>(spread_shape::gauss)].word
                    ? spread_shape::gauss : spread_shape::uniform;
    return out;
}
