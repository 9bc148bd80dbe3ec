#ifndef TARNWICK_TESTS_SUPPORT_CIRCUITS_H
#define TARNWICK_TESTS_SUPPORT_CIRCUITS_H

// The circuit relations of both topologies: what a realised stage's
// components must give for its T and q (from the circuits' transfer
// functions), and E6 membership.

#include <cmath>
#include <vector>

#include "engine/Calcs.h"
#include "circuits/Preferred_values.h"

namespace test_support {

struct relation {
    double lhs, rhs;
    const char *what;
};

// Unity-gain Sallen and Key: low-pass 1/(1 + s (C1 (R1 + R2) + (1 - K) R1 C2) + s^2 R1 R2 C1 C2);
// equal-capacitor high-pass; equal-component band-pass with q = 1/(3 - K).
inline std::vector<relation> sallen_key_relations(const stage &s, filter_class fc) {
    const double T = s.T, q = s.q;
    switch (fc) {
    case Lowpass:
        return {{T * T, s.R1 * s.R2 * s.C1 * s.C2, "T^2 = R1 R2 C1 C2"},
                {T / q, s.C1 * (s.R1 + s.R2) + (1 - s.gain) * s.R1 * s.C2,
                 "T/q = C1 (R1 + R2) + (1 - K) R1 C2"}};
    case Highpass:
        return {{s.C1, s.C2, "C1 = C2"},
                {T * T, s.R1 * s.R2 * s.C1 * s.C2, "T^2 = R1 R2 C1 C2"},
                {T / q, 2 * s.R2 * s.C1, "T/q = 2 R2 C1"}};
    default:
        return {{s.R3, s.R1, "R3 = R1"},
                {s.R2, 2 * s.R1, "R2 = 2 R1"},
                {s.C2, s.C1, "C2 = C1"},
                {T, s.R1 * s.C1, "T = R C"},
                // as K = 3 - 1/q: 3 - K cancels for a large q
                {s.gain, 3 - 1 / q, "gain = 3 - 1/q"}};
    }
}

// Multiple feedback: low-pass gain -R2/R1, high-pass gain -C1/C2, band-pass
// with two resistors.
inline std::vector<relation> rauch_relations(const stage &s, filter_class fc) {
    const double T = s.T, q = s.q;
    switch (fc) {
    case Lowpass:
        return {{s.R1, s.R2, "R1 = R2"},
                {T * T, s.R2 * s.R3 * s.C1 * s.C2, "T^2 = R2 R3 C1 C2"},
                {T / q, s.C2 * (s.R2 + s.R3 + s.R2 * s.R3 / s.R1), "T/q = C2 (R2 + R3 + R2 R3/R1)"}};
    case Highpass:
        return {{s.C1, s.C2, "C1 = C2"},
                {s.C3, s.C2, "C3 = C2"},
                {T * T, s.R1 * s.R2 * s.C2 * s.C3, "T^2 = R1 R2 C2 C3"},
                {T / q, s.R1 * (s.C1 + s.C2 + s.C3), "T/q = R1 (C1 + C2 + C3)"}};
    default:
        return {{T * T, s.R1 * s.R2 * s.C1 * s.C2, "T^2 = R1 R2 C1 C2"},
                {T / q, s.R1 * (s.C1 + s.C2), "T/q = R1 (C1 + C2)"}};
    }
}

constexpr double relation_tolerance = 1e-6;

inline bool near(double a, double b, double tol = relation_tolerance) {
    return std::abs(a - b) <= tol * std::max(std::abs(a), std::abs(b));
}

inline bool meets(const std::vector<relation> &relations) {
    for (const relation &r : relations)
        if (!near(r.lhs, r.rhs)) return false;
    return true;
}

inline bool is_e6(double c) {
    const series e6 = preferred_series(_e6);
    if (!(std::isfinite(c) && c > 0)) return false;
    double m = c / std::pow(10.0, std::floor(std::log10(c)));
    for (int i = 0; i <= e6.count; i++)
        if (near(m, e6.values[i])) return true;
    return false;
}

}  // namespace test_support

#endif
