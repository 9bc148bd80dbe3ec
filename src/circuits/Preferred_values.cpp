#include "circuits/Preferred_values.h"
#include "io/Command_output.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include "io/Messages.h"
#include "io/Refusal.h"
#include "engine/Enum_words.h"

namespace {
const double e24[25] = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3,
                        3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 10.0};
const double e12[13] = {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2, 10.0};
const double e6[7] = {1.0, 1.5, 2.2, 3.3, 4.7, 6.8, 10.0};
// IEC 60063 to three digits; E48 is every other member of E96.
const double e48[49] = {1.00, 1.05, 1.10, 1.15, 1.21, 1.27, 1.33, 1.40, 1.47, 1.54,
                        1.62, 1.69, 1.78, 1.87, 1.96, 2.05, 2.15, 2.26, 2.37, 2.49,
                        2.61, 2.74, 2.87, 3.01, 3.16, 3.32, 3.48, 3.65, 3.83, 4.02,
                        4.22, 4.42, 4.64, 4.87, 5.11, 5.36, 5.62, 5.90, 6.19, 6.49,
                        6.81, 7.15, 7.50, 7.87, 8.25, 8.66, 9.09, 9.53, 10.0};
const double e96[97] = {
    1.00, 1.02, 1.05, 1.07, 1.10, 1.13, 1.15, 1.18, 1.21, 1.24, 1.27, 1.30, 1.33, 1.37,
    1.40, 1.43, 1.47, 1.50, 1.54, 1.58, 1.62, 1.65, 1.69, 1.74, 1.78, 1.82, 1.87, 1.91,
    1.96, 2.00, 2.05, 2.10, 2.15, 2.21, 2.26, 2.32, 2.37, 2.43, 2.49, 2.55, 2.61, 2.67,
    2.74, 2.80, 2.87, 2.94, 3.01, 3.09, 3.16, 3.24, 3.32, 3.40, 3.48, 3.57, 3.65, 3.74,
    3.83, 3.92, 4.02, 4.12, 4.22, 4.32, 4.42, 4.53, 4.64, 4.75, 4.87, 4.99, 5.11, 5.23,
    5.36, 5.49, 5.62, 5.76, 5.90, 6.04, 6.19, 6.34, 6.49, 6.65, 6.81, 6.98, 7.15, 7.32,
    7.50, 7.68, 7.87, 8.06, 8.25, 8.45, 8.66, 8.87, 9.09, 9.31, 9.53, 9.76, 10.0};
// digits 10^exponent as the nearest double, the value its decimal text
// names: one correctly rounded product or quotient of exact doubles.
double decimal(double digits, int exponent) {
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exponent >= 0 && exponent <= 22) return digits * powers[exponent];
    if (exponent < 0 && exponent >= -22) return digits / powers[-exponent];
    char text[48];
    char *end = std::to_chars(text, text + sizeof text, digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    double v = 0;
    std::from_chars(text, end, v);
    return v;
}

// A member m of a table (at most three digits, 1 <= m <= 10) times 10^p.
double member_value(double m, int p) { return decimal(std::round(m * 100), p - 2); }

}  // namespace

series preferred_series(ee e) {
    switch (e) {
    case _e6: return {e6, 6};
    case _e12: return {e12, 12};
    case _e24: return {e24, 24};
    }
    exit_unknown_class(messages::unknown_series);
}

// With v = x 10^(p-1), x in (1, 10], pick between the neighbours of x by ratio.
double nearest(double v, ee e1) {
    const series s = preferred_series(e1);
    if (!(v > 0.0) && !std::isnan(v)) {
        command_out() << messages::value_below_one;
        return 1.0;
    }
    if (!std::isfinite(v)) return v;
    // ceil equals truncation toward zero for every v <= 1 and keeps x in
    // (1, 10] above it as well.
    double l = std::log10(v);
    double p = std::ceil(l);
    double x = std::pow(10.0, l - p + 1.0);
    int i = 0;
    while (i < s.count && !(s.values[i] > x)) i++;
    if (i == 0) {
        command_out() << messages::value_below_one;
        return 1.0;
    }
    double lower = s.values[i - 1];
    double upper = s.values[i];
    double result = upper / x > x / lower ? lower : upper;
    return member_value(result, static_cast<int>(p) - 1);
}

// Thresholds from a single-precision table; c = mantissa * exponent, mantissa
// in (0.1, 1]. The value returned is the member's own decimal.
double Fn_e6(double c) {
    static const float t[8] = {10, 6.8f, 4.7f, 3.3f, 2.2f, 1.5f, 1.0f, 0.68f};
    // ceil equals truncation toward zero for every c <= 1 and keeps the
    // mantissa in (0.1, 1] above it as well. k is cast only once a mantissa
    // met a threshold: a finite one, so no undefined behaviour for a
    // non-finite logarithm.
    const double k = std::ceil(std::log10(c));
    double exponent = std::pow(10.0, k);
    double mantissa = c / exponent;
    command_out() << "mantissa = " << mantissa << " exponent = " << exponent << "\n";
    for (int i = 0; i < 7; i++) {
        float geometric_mean = std::sqrt(t[i] * t[i + 1]);
        double threshold = geometric_mean / 10.0;
        if (mantissa >= threshold) return member_value(t[i], static_cast<int>(k) - 1);
    }
    command_out() << messages::no_e6_threshold;
    return 0;
}

series resistor_table(resistor_series s) {
    switch (s) {
    case resistor_series::e96: return {e96, 96};
    case resistor_series::e48: return {e48, 48};
    case resistor_series::e24: return {e24, 24};
    case resistor_series::e12: return {e12, 12};
    case resistor_series::exact: break;
    }
    return {nullptr, 0};
}

const char *series_name(resistor_series s) {
    const spelling *name = resistor_spellings.at(static_cast<int>(s));
    return name ? name->prose : resistor_spellings.rows[0].prose;
}

neighbours neighbours_of(double v, const series &t) {
    // v = x 10^p with x in [1, 10); a member within rounding of x counts as x.
    const double p = std::floor(std::log10(v));
    if (!std::isfinite(p)) return {v, v};  // no decade: 0 or not a number
    const double decade = std::pow(10.0, p);
    const double x = v / decade;
    const double tolerance = 1e-9;
    // The member's own decimal in v's decade: 16.2 kOhm is 16200, 2.2 nF
    // is 2.2e-9 to the last bit.
    auto scaled = [p](double m) { return member_value(m, static_cast<int>(p)); };
    // Below the decade's first member: the last of the decade below.
    double lower = t.values[t.count - 1] / 10, upper = 10;
    for (int i = 0; i < t.count; i++) {
        const double m = t.values[i];
        if (std::fabs(m / x - 1) < tolerance) return {scaled(m), scaled(m)};
        if (m < x) lower = m;
        else if (m < upper) upper = m;
    }
    const double low = lower < 1 ? member_value(lower * 10, static_cast<int>(p) - 1) : scaled(lower);
    return {low, scaled(upper)};
}

double nearest_member(double v, const series &t) {
    const neighbours n = neighbours_of(v, t);
    return v / n.lower <= n.upper / v ? n.lower : n.upper;
}
