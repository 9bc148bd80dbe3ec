#include "cli/Control_words.h"

#include <glib.h>

#include <cstring>

#include "cli/Opamp_words.h"
#include "io/Refusal.h"
#include "io/Si_number.h"

namespace {

struct word {
    const char *word;
    const char *text;    // the selector's text in the window
};

constexpr word class_words[] = {
    {"low", "Low-pass"}, {"high", "High-pass"}, {"band", "Band-pass"}, {"band-stop", "Band-stop"}};
constexpr word response_words[] = {
    {"bessel", "Bessel"}, {"butterworth", "Butterworth"}, {"chebyshev", "Chebyshev"},
    {"inverse-chebyshev", "Inverse Chebyshev"}, {"elliptic", "Elliptic"}};
constexpr word circuit_words[] = {
    {"sallen-key", "Sallen and Key"}, {"mfb", "Rauch"}, {"discrete", "Discrete"}};
constexpr word order_words[] = {{"designed", "As designed"}, {"headroom", "For headroom"}};
constexpr word capacitor_words[] = {{"e6", "E6"}, {"e12", "E12"}, {"e24", "E24"}};
constexpr word first_order_words[] = {{"no", "Passive RC"}, {"yes", "Buffered"}};
constexpr word resistor_words[] = {
    {"exact", "Exact"}, {"e96", "E96"}, {"e48", "E48"}, {"e24", "E24"}, {"e12", "E12"}};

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
    const word *words;      // selectors: their words
    int word_count;
    std::string controls::*text;
};

const control table[] = {
    {"class", "Class", kind::selector, class_words, 4, &controls::type},
    {"response", "Response", kind::selector, response_words, 5, &controls::type2},
    {"circuit", "Circuit", kind::selector, circuit_words, 3, &controls::circuit},
    {"freq", "Freq", kind::number, nullptr, 0, &controls::freq},
    {"order", "Prototype order", kind::whole, nullptr, 0, &controls::order},
    {"ripple", "Ripple (dB)", kind::number, nullptr, 0, &controls::ripple},
    {"bandwidth", "Bandwidth", kind::number, nullptr, 0, &controls::bandwidth},
    {"fs", "Sampling Freq", kind::number, nullptr, 0, &controls::samplingfreq},
    {"resistors", "Resistors", kind::selector, resistor_words, 5, &controls::resistors},
    {"gbw", "Op-amp GBW (Hz)", kind::optional_number, nullptr, 0, &controls::gbw},
    {"stopband", "Stopband attenuation (dB)", kind::number, nullptr, 0, &controls::stopband},
    {"gain", "Gain (dB)", kind::optional_number, nullptr, 0, &controls::gain},
    {"stage-order", "Stage order", kind::selector, order_words, 2, &controls::stage_order},
    {"resistor-level", "Resistor level", kind::optional_number, nullptr, 0, &controls::resistor_level},
    {"capacitors", "Capacitors", kind::selector, capacitor_words, 3, &controls::capacitors},
    {"buffer", "First-order stage", kind::selector, first_order_words, 2, &controls::first_order},
};

const control *find(const std::string &key) {
    for (const control &c : table)
        if (key == c.key) return &c;
    return nullptr;
}

std::string word_list(const control &k) {
    std::string s;
    for (int i = 0; i < k.word_count; i++) s += std::string(i ? ", " : "") + k.words[i].word;
    return s;
}

// The enumerations count their values in the order of the selectors.
template <int n>
const char *word_at(const word (&words)[n], int index) { return index >= 0 && index < n ? words[index].word : ""; }

std::string trimmed(const std::string &s) {
    const char *blanks = " \t\n\r\f\v";
    std::size_t from = s.find_first_not_of(blanks);
    if (from == std::string::npos) return "";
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

controls initial_controls() {
    controls c;
    c.type = "Low-pass";
    c.type2 = "Bessel";
    c.circuit = "Sallen and Key";
    c.freq = "1.0";
    c.samplingfreq = "100";
    c.order = "3";
    c.ripple = "0.99";
    c.bandwidth = "1.0";
    c.stage_order = "As designed";
    c.resistor_level = "";
    c.capacitors = "E6";
    c.first_order = "Passive RC";
    return c;
}

bool is_control_key(const std::string &key) { return find(key) != nullptr; }

bool saved_in_design_file(const controls &c, const std::string &key) {
    if (key != "stopband") return true;
    return c.stopband != initial_controls().stopband || c.type2 == "Inverse Chebyshev" || c.type2 == "Elliptic";
}

std::string set_control(controls &c, const std::string &key, const std::string &value) {
    if (is_opamp_key(key)) return set_opamp_control(c.opamp, key, value);
    const control *k = find(key);
    if (k == nullptr) return no_such_setting;
    switch (k->k) {
    case kind::selector:
        // In any case: "E24" is the series' own name.
        for (int i = 0; i < k->word_count; i++)
            if (g_ascii_strcasecmp(value.c_str(), k->words[i].word) == 0) {
                c.*(k->text) = k->words[i].text;
                return "";
            }
        return quoted_value(value) + not_one_of + word_list(*k);
    case kind::optional_number:
        if (value.empty()) {
            c.*(k->text) = "";
            return "";
        }
        [[fallthrough]];
    case kind::number:
        if (std::optional<std::string> text = si_number_text(value)) {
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
        for (int i = 0; i < k->word_count; i++)
            if (text == k->words[i].text) return std::string(k->words[i].word);
        why = std::string(k->caption) + ": " + quoted_value(text) + not_a_choice;
        return std::nullopt;
    }
    // The entry as a whole must be the number the window reads from it, so
    // that the file opens as the same value: "12abc" reads as 12 there.
    const std::string plain = trimmed(text);
    if (k->k == kind::optional_number && plain.empty()) return plain;
    bool whole = k->k == kind::whole ? whole_number(plain).has_value()
                                     : si_number(plain).has_value();
    if (whole) return plain;
    why = std::string(k->caption) + ": " + quoted_value(text) +
          (k->k == kind::whole ? not_whole : not_plain);
    return std::nullopt;
}

const char *class_word(filter_class c) { return word_at(class_words, c); }
const char *response_word(shape_class s) { return word_at(response_words, s); }
const char *circuit_word(circuit_class c) { return word_at(circuit_words, c); }
const char *resistors_word(resistor_series s) {
    const int i = static_cast<int>(s);
    return i >= 0 && i < 5 ? resistor_words[i].word : "";
}
