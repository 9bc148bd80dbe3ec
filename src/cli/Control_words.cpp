/*
 * Translates between the words of command lines or design files and the texts held in controls. A
 * table ties each of its keys to a kind of value and to a member of controls; set_control uses it
 * to check a value and store it, and control_value to read the member back as a word or plain
 * number. Op-amp keys branch off at the start of set_control and are handled by their own module.
 * Both directions must agree, so that what control_value returns can be given to set_control
 * again.
 */
#include "cli/Control_words.h"

#include <glib.h>

#include <cstring>

#include "cli/Opamp_words.h"
#include "engine/Enum_words.h"
#include "io/Refusal.h"
#include "io/Si_number.h"

namespace {

// Messages, after the quoted value.
constexpr const char *not_one_of = " is not one of ";
constexpr const char *not_a_number = " is not a number (one SI prefix p n u m k M G may follow it)";
constexpr const char *not_whole = " is not a whole number";
constexpr const char *not_plain = " is not a plain number";
constexpr const char *not_a_choice = " is not one of its choices";
constexpr const char *no_such_setting = "no such setting";

// An optional number may be empty: the op-amp's GBW, empty for an ideal one.
enum class kind { selector, number, optional_number, whole };

struct control {
    const char *key;
    const char *caption;    // as the control window labels it
    kind k;
    const spellings *words;   // selectors: their texts and words
    // A pointer to a member, not to a string: one constant table can thus serve whichever controls
    // object a function is given, including the scratch copies used for checking.
    std::string controls::*text;
};

const control table[] = {
    {"class", "Class", kind::selector, &class_spellings, &controls::type},
    {"response", "Response", kind::selector, &response_spellings, &controls::type2},
    {"circuit", "Circuit", kind::selector, &circuit_spellings, &controls::circuit},
    {"freq", "Freq", kind::number, nullptr, &controls::freq},
    {"order", "Prototype order", kind::whole, nullptr, &controls::order},
    {"ripple", "Ripple (dB)", kind::number, nullptr, &controls::ripple},
    {"bandwidth", "Bandwidth", kind::number, nullptr, &controls::bandwidth},
    {"fs", "Sampling Freq", kind::number, nullptr, &controls::samplingfreq},
    {"resistors", "Resistors", kind::selector, &resistor_spellings, &controls::resistors},
    {"gbw", "Op-amp GBW (Hz)", kind::optional_number, nullptr, &controls::gbw},
    {"stopband", "Stopband attenuation (dB)", kind::number, nullptr, &controls::stopband},
    {"gain", "Gain (dB)", kind::optional_number, nullptr, &controls::gain},
    {"stage-order", "Stage order", kind::selector, &stage_order_spellings, &controls::stage_order},
    {"resistor-level", "Resistor level", kind::optional_number, nullptr, &controls::resistor_level},
    {"capacitors", "Capacitors", kind::selector, &capacitor_spellings, &controls::capacitors},
    {"buffer", "First-order stage", kind::selector, &first_order_spellings, &controls::first_order},
};

// Null means that the key has no row in the table. Callers have to test for it before using the
// row.
const control *find(const std::string &key) {
    for (const control &c : table)
        if (key == c.key) return &c;
    return nullptr;
}

std::string trimmed(const std::string &s) {
    const char *blanks = " \t\n\r\f\v";
    std::size_t from = s.find_first_not_of(blanks);
    if (from == std::string::npos) return "";
    // The length is the last kept position plus one, minus the first. For " 10 " these are 2 and
    // 1, so two characters are taken. A text of blanks alone has returned above, as substr would
    // throw on npos.
    return s.substr(from, s.find_last_not_of(blanks) + 1 - from);
}

}  // namespace

const char *const control_keys[] = {"class",  "response",  "circuit", "freq",      "order",
                                    "ripple", "bandwidth", "fs",      "resistors", "gbw", "stopband"};
const int control_key_count = sizeof control_keys / sizeof control_keys[0];
// The circuit's own gain when empty: written only when set.
const char *const optional_control_keys[] = {"gain", "stage-order", "resistor-level", "capacitors",
                                             "buffer"};
const int optional_control_key_count = sizeof optional_control_keys / sizeof optional_control_keys[0];

// Selectors hold a row's text, not its command-line word, so the texts come from the spelling
// tables. Indexing by enumerator needs the rows to stand in the order of the enum. Members not
// assigned here, such as gbw and stopband, keep what the controls type gives them.
controls initial_controls() {
    controls c;
    c.type = class_spellings.rows[Lowpass].text;
    c.type2 = response_spellings.rows[Bessel].text;
    c.circuit = circuit_spellings.rows[SallKey].text;
    c.freq = "1.0";
    c.samplingfreq = "100";
    c.order = "3";
    c.ripple = "0.99";
    c.bandwidth = "1.0";
    c.stage_order = stage_order_spellings.rows[0].text;
    c.resistor_level = "";
    c.capacitors = capacitor_spellings.rows[_e6].text;
    c.first_order = first_order_spellings.rows[0].text;
    return c;
}

bool is_control_key(const std::string &key) { return find(key) != nullptr; }

bool saved_in_design_file(const controls &c, const std::string &key) {
    if (key != "stopband") return true;
    const int shape = response_spellings.by_text(c.type2);
    // A Bessel design with the initial attenuation leaves the key out; the same design with a
    // changed attenuation lists it, as does an elliptic one with either value.
    return c.stopband != initial_controls().stopband || shape == InverseChebyshev || shape == Elliptic;
}

// c is assigned to after the value has passed its check, so for the table's keys a refusal leaves
// it as it was. Callers rely on the empty string as the sign of success.
std::string set_control(controls &c, const std::string &key, const std::string &value) {
    if (is_opamp_key(key)) return set_opamp_control(c.opamp, key, value);
    const control *k = find(key);
    if (k == nullptr) return no_such_setting;
    switch (k->k) {
    case kind::selector:
        // In any case: "E24" is the series' own name.
        for (int i = 0; i < k->words->count; i++)
            if (g_ascii_strcasecmp(value.c_str(), k->words->rows[i].word) == 0) {
                // The row's text is stored instead of the user's word, because by_text must find
                // the row again when the setting is read back.
                c.*(k->text) = k->words->rows[i].text;
                return "";
            }
        return quoted_value(value) + not_one_of + k->words->words(", ");
    case kind::optional_number:
        // Empty is a value of its own here and is stored as such. Anything else falls through to
        // the check that plain numbers get.
        if (value.empty()) {
            c.*(k->text) = "";
            return "";
        }
        [[fallthrough]];
    case kind::number:
        if (std::optional<std::string> text = si_number_text(value)) {
            // What is kept is the text that si_number_text returns, not the value as typed; a
            // whole number, below, is kept as typed.
            c.*(k->text) = *text;
            return "";
        }
        return quoted_value(value) + not_a_number;
    case kind::whole:
        if (whole_number(value)) {
            c.*(k->text) = value;
            return "";
        }
        return quoted_value(value) + not_whole;
    }
    return no_such_setting;
}

std::optional<std::string> control_value(const controls &c, const std::string &key,
                                         std::string &why) {
    const control *k = find(key);
    if (k == nullptr) {
        why = no_such_setting;
        return std::nullopt;
    }
    const std::string &text = c.*(k->text);
    if (k->k == kind::selector) {
        // The lookup goes from text to row to word, the reverse of set_control. A text that leads
        // to no row yields the message with the control's caption, since the user knows it by that
        // label.
        if (const spelling *chosen = k->words->at(k->words->by_text(text))) return std::string(chosen->word);
        why = std::string(k->caption) + ": " + quoted_value(text) + not_a_choice;
        return std::nullopt;
    }
    // The entry as a whole must be the number the window reads from it, so
    // that the file opens as the same value: "12abc" reads as 12 there.
    const std::string plain = trimmed(text);
    // An empty optional number returns an empty string, which counts as success; nullopt stands
    // for failure. Callers must therefore test the optional and not the string.
    if (k->k == kind::optional_number && plain.empty()) return plain;
    bool whole = k->k == kind::whole ? whole_number(plain).has_value()
                                     : si_number(plain).has_value();
    // The trimmed text is returned, so blanks around a number do not reach the file. The messages
    // below quote the entry untrimmed, as the user sees it.
    if (whole) return plain;
    why = std::string(k->caption) + ": " + quoted_value(text) +
          (k->k == kind::whole ? not_whole : not_plain);
    return std::nullopt;
}
