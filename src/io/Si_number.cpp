#include "io/Si_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "io/Number_format.h"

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

bool digit(char c) { return c >= '0' && c <= '9'; }

std::size_t digits_from(std::string_view s, std::size_t i) {
    while (i < s.size() && digit(s[i])) i++;
    return i;
}

// The longest leading text of the form [digits][.digits][e[sign]digits]
// with at least one digit before the exponent; 0 when there is none.
std::size_t decimal_length(std::string_view s) {
    std::size_t i = digits_from(s, 0);
    bool any = i > 0;
    if (i < s.size() && s[i] == '.') {
        const std::size_t j = digits_from(s, i + 1);
        any = any || j > i + 1;
        i = j;
    }
    if (!any) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) j++;
        const std::size_t k = digits_from(s, j);
        if (k > j) i = k;
    }
    return i;
}

}  // namespace

std::optional<double> leading_si_number(std::string_view text, std::size_t &length) {
    // from_chars takes a minus sign only; "+5" reads as "5".
    const std::size_t plus = !text.empty() && text[0] == '+' ? 1 : 0;
    const std::size_t sign = plus == 0 && !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t n = decimal_length(text.substr(plus + sign));
    if (n == 0) return std::nullopt;
    std::string_view number = text.substr(plus, sign + n);
    length = plus + sign + n;
    if (!has_exponent(number))
        for (const prefix &p : prefixes)
            if (text.substr(length, p.symbol.size()) == p.symbol) {
                length += p.symbol.size();
                return decimal(std::string(number) + "e" + std::to_string(p.exponent));
            }
    return decimal(number);
}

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
    return shortest(*v);
}

std::optional<double> si_number(std::string_view text) {
    std::optional<std::string> plain = si_number_text(text);
    if (!plain) return std::nullopt;
    return decimal(*plain);
}

std::string entry_text(double v) {
    char text[32];
    for (int digits = 1; digits <= 17; digits++) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        const std::optional<double> back = si_number(text);
        if (back && *back == v) break;
    }
    return text;
}

std::optional<int> whole_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}
