#include "io/Engineering_format.h"

#include <charconv>
#include <cmath>

namespace {

constexpr const char *prefixes[] = {"y", "z", "a", "f", "p", "n", "\u00b5", "m", "", "k", "M", "G", "T", "P", "E", "Z", "Y"};
constexpr int unit_prefix = 8;    // index of ""
constexpr int lowest_exponent = -24, highest_exponent = 24;

std::string fixed(double v, int decimals) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return std::string(text, r.ptr);
}

std::string general(double v, int digits) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits);
    return std::string(text, r.ptr);
}

std::string with_unit(const std::string &number, int exponent, const char *unit) {
    std::string suffix = std::string(prefixes[unit_prefix + exponent / 3]) + unit;
    return suffix.empty() ? number : number + " " + suffix;
}

// The exponent, a multiple of 3, that puts |v| in [1, 1000) once rounded to
// `digits` significant digits; clamped to the prefixes there are.
int exponent_of(double v, int digits) {
    double a = std::fabs(v);
    int e = static_cast<int>(std::floor(std::log10(a) / 3)) * 3;
    if (e < lowest_exponent) e = lowest_exponent;
    if (e > highest_exponent) e = highest_exponent;
    double m = a / std::pow(10.0, e);
    double rounded = std::stod(general(m, digits));
    if (rounded >= 1000 && e < highest_exponent) e += 3;
    return e;
}

}  // namespace

std::string significant(double v, int digits) { return general(v, digits); }

std::string engineering(double v, const char *unit, int digits) {
    if (v == 0 || !std::isfinite(v)) return with_unit(v == 0 ? "0" : general(v, digits), 0, unit);
    int e = exponent_of(v, digits);
    double m = v / std::pow(10.0, e);
    double r = std::fabs(std::stod(general(m, digits)));
    int whole_digits = r < 10 ? 1 : r < 100 ? 2 : 3;
    int decimals = digits > whole_digits ? digits - whole_digits : 0;
    return with_unit(fixed(m, decimals), e, unit);
}

std::string tick_label(double v, const char *unit) {
    if (std::fabs(v) < 1e-300) return with_unit("0", 0, unit);
    int e = exponent_of(v, 3);
    return with_unit(general(v / std::pow(10.0, e), 3), e, unit);
}

std::vector<double> linear_ticks(double lo, double hi, int count) {
    std::vector<double> ticks;
    if (!(hi > lo) || count < 1) return ticks;
    double raw = (hi - lo) / count, magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * magnitude >= raw) {
            step = f * magnitude;
            break;
        }
    // + 0.0: a tick at -0 would be labelled "-0".
    for (double k = std::ceil(lo / step); k * step <= hi * (1 + 1e-12); k++) ticks.push_back(k * step + 0.0);
    return ticks;
}

std::vector<double> decade_ticks(double lo, double hi) {
    std::vector<double> ticks;
    if (!(lo > 0) || !(hi > lo)) return ticks;
    for (double e = std::ceil(std::log10(lo) - 1e-12); e <= std::log10(hi) + 1e-12; e++) ticks.push_back(std::pow(10.0, e));
    return ticks;
}
