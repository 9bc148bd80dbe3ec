/*
 * Turns doubles into text for people to read and picks the tick values of an axis. The engineering
 * forms choose a power-of-ten exponent that is a multiple of 3, scale the value by it and attach
 * the matching prefix. The decibel, percentage and frequency forms only round and add a fixed
 * unit. Digits come from Number_format's conversions or std::to_chars, and the functions share no
 * mutable state.
 */
#include "io/Engineering_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "io/Number_format.h"
#include "io/Decibels.h"

namespace {

// Ascending in steps of 10^3, so exponent / 3 is the offset from the empty prefix: -9 gives index
// 8 - 3 = 5, "n".
constexpr const char *prefixes[] = {"y", "z", "a", "f", "p", "n", "\u00b5", "m", "", "k", "M", "G", "T", "P", "E", "Z", "Y"};
constexpr int unit_prefix = 8;    // index of ""
constexpr int lowest_exponent = -24, highest_exponent = 24;
constexpr const char *no_value = "\u2014";

std::string with_unit(const std::string &number, int exponent, const char *unit) {
    std::string suffix = std::string(prefixes[unit_prefix + exponent / 3]) + unit;
    return suffix.empty() ? number : number + " " + suffix;
}

// The exponent, a multiple of 3, that puts |v| in [1, 1000) once rounded to
// `digits` significant digits; clamped to the prefixes there are.
int exponent_of(double v, int digits) {
    double a = std::fabs(v);
    // floor, not truncation, keeps small values at 1 or above: 4.472e-8 has log10 / 3 of about
    // -2.45, giving -9 and 44.72. v must be finite and nonzero here.
    int e = static_cast<int>(std::floor(std::log10(a) / 3)) * 3;
    if (e < lowest_exponent) e = lowest_exponent;
    if (e > highest_exponent) e = highest_exponent;
    double m = a / std::pow(10.0, e);
    double rounded = std::stod(general_digits(m, digits));
    // Rounding can carry into the next prefix: 999.96 at 4 digits becomes 1000, so the exponent
    // goes from 0 to 3 and the value reads 1.000 k.
    if (rounded >= 1000 && e < highest_exponent) e += 3;
    return e;
}

}  // namespace

std::string engineering(double v, const char *unit, int digits) {
    if (v == 0 || !std::isfinite(v)) return with_unit(v == 0 ? "0" : general_digits(v, digits), 0, unit);
    int e = exponent_of(v, digits);
    double m = v / std::pow(10.0, e);
    // Whole digits are counted after rounding: 9.9996 at 4 digits rounds to 10, so it gets two
    // decimals and prints 10.00, not 10.000.
    double r = std::fabs(std::stod(general_digits(m, digits)));
    int whole_digits = r < 10 ? 1 : r < 100 ? 2 : 3;
    int decimals = digits > whole_digits ? digits - whole_digits : 0;
    return with_unit(fixed_decimals(m, decimals), e, unit);
}

std::string engineering_trimmed(double v, const std::string &unit) {
    if (!std::isfinite(v)) return no_value;
    if (v == 0) return "0 " + unit;
    // Round first, so that 999.9996 reads 1 k and not 1000.
    double r = v;
    char rounded[40];
    const char *end = std::to_chars(rounded, rounded + sizeof rounded, v, std::chars_format::scientific, 5).ptr;
    std::from_chars(rounded, end, r);
    static const char *const near_prefixes[] = {"p", "n", "\u00b5", "m", "", "k", "M", "G"};
    int k = static_cast<int>(std::floor(std::log10(std::fabs(r)) / 3));
    // Keeps k + 4 inside the eight prefixes; values beyond them stay under p or G, so 1e12 reads
    // 1000 G.
    k = std::max(-4, std::min(3, k));
    return general(r / std::pow(1000.0, k)) + " " + near_prefixes[k + 4] + unit;
}

std::string tick_label(double v, const char *unit) {
    if (std::fabs(v) < 1e-300) return with_unit("0", 0, unit);
    int e = exponent_of(v, 3);
    return with_unit(general_digits(v / std::pow(10.0, e), 3), e, unit);
}

std::string fixed_decimals(double v, int decimals) {
    char text[400];   // 1e308 with a few decimals
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return std::string(text, r.ptr);
}

double unsigned_zero(double v, double half_unit) { return std::fabs(v) < half_unit ? 0.0 : v; }

std::string figure_or(double v, const char *missing) { return std::isfinite(v) ? general(v) : missing; }

std::string figure_with_unit(double v, const char *unit) { return *unit ? general(v) + " " + unit : general(v); }

std::string percent_figure(double fraction) { return general(100 * fraction) + " %"; }

std::string signed_change(double ratio) {
    if (!std::isfinite(ratio)) return no_value;
    const double p = 100 * (ratio - 1);
    return (p >= 0 ? "+" : "") + fixed_decimals(p, 3) + " %";
}

std::string signed_db(double db) {
    // Half of the last printed decimal: -0.004 becomes 0 and prints "+0.00 dB".
    if (std::fabs(db) < 5e-3) db = 0;
    return (db >= 0 ? "+" : "") + fixed_decimals(db, 2) + " dB";
}

std::string db_text(double db) { return fixed_decimals(unsigned_zero(db, 0.005), 2) + " dB"; }

std::string db_of_gain(double gain) { return fixed_decimals(amplitude_db(gain), 2) + " dB"; }

std::string db_at_hz(double db, double hz) {
    return general_digits(std::fabs(db), 4) + " dB at " + general_digits(hz, 5) + " Hz";
}

std::string hz_text(double hz) { return general_digits(hz, 4) + " Hz"; }

std::vector<double> linear_ticks(double lo, double hi, int count) {
    std::vector<double> ticks;
    // Written as a negation so that a NaN bound also gives no ticks.
    if (!(hi > lo) || count < 1) return ticks;
    double raw = (hi - lo) / count, magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    // Takes the first step not below the raw spacing: 0 to 7 with count 5 gives raw 1.4, step 2
    // and ticks 0, 2, 4, 6.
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
    // The 1e-12 slack keeps a bound that is itself a power of ten when log10 rounds slightly off;
    // 20 to 20000 gives 100, 1000 and 10000.
    for (double e = std::ceil(std::log10(lo) - 1e-12); e <= std::log10(hi) + 1e-12; e++) ticks.push_back(std::pow(10.0, e));
    return ticks;
}
