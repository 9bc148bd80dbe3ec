#include "Preferred_values.h"

#include <cmath>
#include <iostream>

#include "Messages.h"
#include "Refusal.h"

namespace {
const double e24[25] = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3,
                        3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 10.0};
const double e12[13] = {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2, 10.0};
const double e6[7] = {1.0, 1.5, 2.2, 3.3, 4.7, 6.8, 10.0};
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
        std::cout << messages::value_below_one;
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
        std::cout << messages::value_below_one;
        return 1.0;
    }
    double lower = s.values[i - 1];
    double upper = s.values[i];
    double result = upper / x > x / lower ? lower : upper;
    return result * std::pow(10.0, p - 1.0);
}

// From a single-precision table; c = mantissa * exponent, mantissa in (0.1, 1].
double Fn_e6(double c) {
    static const float t[8] = {10, 6.8f, 4.7f, 3.3f, 2.2f, 1.5f, 1.0f, 0.68f};
    // ceil equals truncation toward zero for every c <= 1 and keeps the
    // mantissa in (0.1, 1] above it as well; no cast, so no undefined
    // behaviour for a non-finite logarithm.
    double exponent = std::pow(10.0, std::ceil(std::log10(c)));
    double mantissa = c / exponent;
    std::cout << "mantissa = " << mantissa << " exponent = " << exponent << "\n";
    for (int i = 0; i < 7; i++) {
        float geometric_mean = std::sqrt(t[i] * t[i + 1]);
        double threshold = geometric_mean / 10.0;
        if (mantissa >= threshold) return t[i] / 10.0 * exponent;
    }
    std::cout << messages::no_e6_threshold;
    return 0;
}
