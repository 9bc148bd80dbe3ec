#include "Si_number.h"

#include <charconv>
#include <cmath>

namespace {

struct prefix {
    std::string_view symbol;
    int exponent;
};

// U+00B5 MICRO SIGN and U+03BC GREEK SMALL LETTER MU, both in UTF-8.
constexpr prefix prefixes[] = {{"p", -12},       {"n", -9}, {"u", -6}, {"\xc2\xb5", -6},
                               {"\xce\xbc", -6}, {"m", -3}, {"k", 3},  {"M", 6},
                               {"G", 9}};

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The whole text as one finite decimal number.
std::optional<double> decimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v,
                                        std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    // from_chars also takes "inf" and "nan" spelled out; isfinite leaves
    // only digits, a point, a sign and an exponent here.
    return v;
}

bool has_exponent(std::string_view s) { return s.find_first_of("eE") != std::string_view::npos; }

// The mantissa and the power of ten of its prefix; the prefix is a single
// trailing symbol, so "1kk" leaves the mantissa "1k", which is no number.
std::string_view split_prefix(std::string_view text, int &exponent) {
    exponent = 0;
    for (const prefix &p : prefixes)
        if (ends_with(text, p.symbol)) {
            exponent = p.exponent;
            return text.substr(0, text.size() - p.symbol.size());
        }
    return text;
}

}  // namespace

std::optional<std::string> si_number_text(std::string_view text) {
    int exponent = 0;
    std::string_view mantissa = split_prefix(text, exponent);
    if (!decimal(mantissa)) return std::nullopt;
    if (exponent == 0) return std::string(text);
    if (has_exponent(mantissa)) return std::nullopt;
    // The mantissa with its power of ten, read in one correctly rounded
    // conversion: "4.7M" is the double nearest 4.7e6, as typing 4.7e6 gives.
    std::optional<double> v = decimal(std::string(mantissa) + "e" + std::to_string(exponent));
    if (!v) return std::nullopt;
    char out[32];
    auto [end, error] = std::to_chars(out, out + sizeof out, *v);
    if (error != std::errc()) return std::nullopt;
    return std::string(out, end);
}

std::optional<double> si_number(std::string_view text) {
    std::optional<std::string> plain = si_number_text(text);
    if (!plain) return std::nullopt;
    return decimal(*plain);
}

std::optional<int> whole_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}
