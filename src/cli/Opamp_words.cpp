/*
 * Maps the op-amp words of the command line and design files to the stored entries, and back. A
 * key is looked up in opamp_words, and its index picks the field and permitted range from the
 * parallel entries table. The value is then checked and stored as plain number text, which is what
 * read_opamp later expects. Writing a file walks the same tables, so the word order is also the
 * file's order.
 */
#include "cli/Opamp_words.h"

#include "io/Refusal.h"
#include "io/Si_number.h"
#include "io/Constants.h"

namespace {

// What a value must be, after the quoted value.
enum class range { positive, not_negative, not_positive, above_absolute_zero, band };
// Indexed by the range enumerator, so both must keep the same order.
constexpr const char *range_words[] = {
    " is not a number above 0 (one SI prefix p n u m k M G may follow it)",
    " is not a number at or above 0 (one SI prefix p n u m k M G may follow it)",
    " is not a number at or below 0 (one SI prefix p n u m k M G may follow it)",
    " is not a temperature above -273.15 C",
    " is not a band LO,HI in Hz with 0 <= LO < HI",
};

// Where a word's value is stored and which values it takes.
struct entry {
    opamp_field field;
    range r;
};

// At the index of opamp_words; "supply" sets both rails.
constexpr entry entries[] = {
    {opamp_field::a0, range::positive},          {opamp_field::en, range::not_negative},
    {opamp_field::en_corner, range::not_negative}, {opamp_field::in, range::not_negative},
    {opamp_field::rout, range::not_negative},    {opamp_field::cin, range::not_negative},
    {opamp_field::slew, range::positive},        {opamp_field::supply_pos, range::positive},
    {opamp_field::supply_pos, range::positive},  {opamp_field::supply_neg, range::not_positive},
    {opamp_field::swing, range::not_negative},   {opamp_field::temperature, range::above_absolute_zero},
    {opamp_field::noise_band, range::band},
};
// The place of "supply" in both tables; it must move along when a word is added or removed before
// it.
constexpr int supply_index = 7;

// The index serves both tables; -1 marks an unknown key.
int index_of(const std::string &key) {
    for (int i = 0; i < opamp_word_count; i++)
        if (key == opamp_words[i].key) return i;
    return -1;
}

// Comparisons with NaN are false, so NaN falls outside every range.
bool in_range(double v, range r) {
    switch (r) {
    case range::positive: return v > 0;
    case range::not_negative: return v >= 0;
    case range::not_positive: return v <= 0;
    case range::above_absolute_zero: return v > -celsius_zero;
    // Checks one edge only; that LO lies below HI is left to band_text.
    case range::band: return v >= 0;
    }
    return false;
}

// The plain number of a value within its range.
std::optional<std::string> plain(const std::string &value, range r) {
    const std::optional<std::string> text = si_number_text(value);
    if (!text || !in_range(*si_number(*text), r)) return std::nullopt;
    return text;
}

// Each edge is read alone, so either may carry its own SI prefix. The comparison uses the values
// and not the text: "900,1k" is taken because 900 < 1000, while "1k,1k" is refused as an empty
// band.
std::optional<std::string> band_text(const std::string &value) {
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::optional<std::string> low = plain(value.substr(0, comma), range::band),
                                     high = plain(value.substr(comma + 1), range::band);
    if (!low || !high || !(*si_number(*low) < *si_number(*high))) return std::nullopt;
    return *low + "," + *high;
}

}  // namespace

// Must list its words in the order of entries, row for row, since one index reads both.
const opamp_word opamp_words[] = {
    {"opamp-a0", "Op-amp open-loop gain A0 (1e5 with a GBW when not given)", "GAIN"},
    {"opamp-en", "Op-amp input voltage noise density in nV/sqrt(Hz)", "NV"},
    {"opamp-en-corner", "Op-amp voltage noise 1/f corner in Hz", "HZ"},
    {"opamp-in", "Op-amp input current noise density in pA/sqrt(Hz)", "PA"},
    {"opamp-rout", "Op-amp open-loop output resistance in ohms", "OHM"},
    {"opamp-cin", "Op-amp input capacitance in farads", "F"},
    {"opamp-slew", "Op-amp slew rate in V/us", "V_PER_US"},
    {"supply", "Symmetric supply: +V and -V", "V"},
    {"supply-pos", "Positive supply rail in volts", "V"},
    {"supply-neg", "Negative supply rail in volts (0 or below)", "V"},
    {"swing", "How far below each rail the op-amp output reaches, in volts", "V"},
    {"temperature", "Temperature of the resistors' noise in degrees C (25)", "C"},
    {"noise-band", "Band the output noise is integrated over, in Hz (the pass band to -3 dB)", "LO,HI"},
};
const int opamp_word_count = sizeof opamp_words / sizeof opamp_words[0];

bool is_opamp_key(const std::string &key) { return index_of(key) >= 0; }

// The value is checked in full before anything is stored, so a refusal leaves the controls as they
// were.
std::string set_opamp_control(opamp_controls &c, const std::string &key, const std::string &value) {
    const int i = index_of(key);
    if (i < 0) return "no such setting";
    const entry &e = entries[i];
    if (value.empty()) {
        c[e.field] = "";
        // Clearing the symmetric supply clears both rails, just as setting it sets both.
        if (i == supply_index) c[opamp_field::supply_neg] = "";
        return "";
    }
    const std::optional<std::string> text = e.r == range::band ? band_text(value) : plain(value, e.r);
    if (!text) return quoted_value(value) + range_words[static_cast<int>(e.r)];
    c[e.field] = *text;
    // One word fills two fields: "12" stores 12 as the positive rail and -12 as the negative one.
    if (i == supply_index) c[opamp_field::supply_neg] = *text == "0" ? "0" : "-" + *text;
    return "";
}

std::vector<std::pair<std::string, std::string>> opamp_file_values(const opamp_controls &c) {
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 0; i < opamp_word_count; i++)
        if (i != supply_index && !c[entries[i].field].empty())
            values.emplace_back(opamp_words[i].key, c[entries[i].field]);
    return values;
}
