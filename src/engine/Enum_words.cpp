/*
 * Ties the integer values of enumerations and two-way choices to their spellings. Each constant
 * array is wrapped with its length in an exported table, where a row's position is the value it
 * spells. Lookups go from value to word by index, and from selector text back to value by linear
 * search.
 */
#include "engine/Enum_words.h"

namespace {

constexpr spelling class_rows[] = {
    {"Low-pass", "low", "low-pass", "Lowpass"},
    {"High-pass", "high", "high-pass", "Highpass"},
    {"Band-pass", "band", "band-pass", "Bandpass"},
    {"Band-stop", "band-stop", "band-stop", "Bandstop"},
};
constexpr spelling response_rows[] = {
    {"Bessel", "bessel", "Bessel", nullptr},
    {"Butterworth", "butterworth", "Butterworth", nullptr},
    {"Chebyshev", "chebyshev", "Chebyshev", nullptr},
    {"Inverse Chebyshev", "inverse-chebyshev", "Inverse Chebyshev", nullptr},
    {"Elliptic", "elliptic", "Elliptic", nullptr},
};
// Rows follow circuit_class, so row 2, "discrete", is ZDomain. Reordering rows would change what a
// stored value means.
constexpr spelling circuit_rows[] = {
    {"Sallen and Key", "sallen-key", "Sallen and Key", nullptr},
    {"Rauch", "mfb", "Rauch", nullptr},
    {"Discrete", "discrete", "Discrete", nullptr},
    {"State variable", "state-variable", "State variable", nullptr},
};
// Runs from exact to coarser series, unlike the capacitor rows: "E12" is value 3 here but 1 there.
constexpr spelling resistor_rows[] = {
    {"Exact", "exact", "Exact", nullptr}, {"E96", "e96", "E96", nullptr}, {"E48", "e48", "E48", nullptr},
    {"E24", "e24", "E24", nullptr},       {"E12", "e12", "E12", nullptr},
};
constexpr spelling capacitor_rows[] = {
    {"E6", "e6", "E6", nullptr}, {"E12", "e12", "E12", nullptr}, {"E24", "e24", "E24", nullptr}};
constexpr spelling stage_order_rows[] = {
    {"As designed", "designed", nullptr, nullptr}, {"For headroom", "headroom", nullptr, nullptr}};
constexpr spelling first_order_rows[] = {
    {"Passive RC", "no", nullptr, nullptr}, {"Buffered", "yes", nullptr, nullptr}};
// The JSON's stage kinds are their prose.
constexpr spelling stage_kind_rows[] = {
    {nullptr, nullptr, "Sallen and Key", nullptr},
    {nullptr, nullptr, "multiple-feedback", nullptr},
    {nullptr, nullptr, "first-order RC", nullptr},
    {nullptr, nullptr, "state-variable", nullptr},
};

constexpr spelling spread_rows[] = {
    {"Uniform", "uniform", nullptr, nullptr}, {"Gaussian (tolerance at 3\u03c3)", "gauss", nullptr, nullptr}};

// Taking the array by reference lets n be deduced, so count follows when a row is added.
template <int n>
constexpr spellings table(const spelling (&rows)[n]) { return {rows, n}; }

const char *word_of(const spellings &t, int value) {
    const spelling *s = t.at(value);
    // A value past the last row, such as 4 for a circuit, gives "" rather than a null pointer.
    return s ? s->word : "";
}

}  // namespace

const spellings class_spellings = table(class_rows);
const spellings response_spellings = table(response_rows);
const spellings circuit_spellings = table(circuit_rows);
const spellings resistor_spellings = table(resistor_rows);
const spellings capacitor_spellings = table(capacitor_rows);
const spellings stage_order_spellings = table(stage_order_rows);
const spellings first_order_spellings = table(first_order_rows);
const spellings stage_kind_spellings = table(stage_kind_rows);
const spellings spread_spellings = table(spread_rows);

int spellings::by_text(const std::string &text) const {
    // The match is exact, case included. Rows without a text are skipped first, since comparing a
    // std::string with a null pointer is undefined.
    for (int i = 0; i < count; i++)
        if (rows[i].text && text == rows[i].text) return i;
    return -1;
}

std::string spellings::words(const char *separator) const {
    std::string s;
    // Needs a word in every row, which the stage kinds lack. The separator precedes all rows but
    // the first: "no|yes".
    for (int i = 0; i < count; i++) s += std::string(i ? separator : "") + rows[i].word;
    return s;
}

const char *class_word(filter_class c) { return word_of(class_spellings, c); }
const char *response_word(shape_class s) { return word_of(response_spellings, s); }
const char *circuit_word(circuit_class c) { return word_of(circuit_spellings, c); }
// Being a scoped enumeration, resistor_series needs the cast; the other three convert implicitly.
const char *resistors_word(resistor_series s) { return word_of(resistor_spellings, static_cast<int>(s)); }
