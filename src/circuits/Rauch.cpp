#include <cmath>
#include <iostream>
#include <limits>

#include "engine/Calcs.h"
#include "io/Command_output.h"
#include "circuits/Preferred_values.h"
#include "circuits/Stage_report.h"

// Low-pass, R1 = R2 (gain -1): with R1 = R2 = R r and R3 = R/r,
// C2 R r^2 - (T/q) r + 2 C2 R = 0; widen C1/C2 until the rounded pair has a
// real root.
void stage::synthesise_R_low() {
    R1 = R2 = R3 = 10000;
    double r1 = 8.333333333333334;
    double R, a, b, c;
    int pass = 0;
    do {
        r1 *= 1.2;
        double C = std::sqrt(T * T / (R2 * R3));
        double r = std::sqrt(r1) * q;
        C1 = nearest(C * r, _e6);
        C2 = nearest(C / r, _e6);
        R = std::sqrt(T * T / (C1 * C2));
        a = C2 * R;
        b = -T / q;
        c = 2 * C2 * R;
    } while (!(4 * a * c < b * b) && ++pass < max_ratio_passes);
    double r = (std::sqrt(b * b - 4 * a * c) - b) / (2 * a);
    R1 = R2 = R * r;
    R3 = R / r;
}

// High-pass, C1 = -gain C2 and C2 = C3: T^2 = R1 R2 C2 C3,
// T/q = R1 (C1 + C2 + C3).
void stage::synthesise_R_high() {
    double R = 10000;
    double C = T / R;
    C2 = C3 = C;
    C1 = -gain * C2;
    R1 = T / (q * (C1 + C2 + C3));
    R2 = R * R / R1;
    command_out() << "\nIdeal values: C1 =" << C1 << " C2 =" << C2 << " C3 =" << C3 << "\n";
    command_out() << "R1 =" << R1 << " R2 =" << R2 << "\n";
    command_out() << "\nPractical values:\n";
    C2 = nearest(C2, _e6);
    C3 = nearest(C3, _e6);
    C1 = -gain * C2;
    R1 = T / (q * (C1 + C2 + C3));
    R2 = T * T / (R1 * C2 * C3);
}

// Band-pass, two resistors: T^2 = R1 R2 C1 C2, T/q = R1 (C1 + C2). The
// capacitor ratio comes from the larger root of C r^2 + b r + 1.1 C = 0 at
// the first R2/R1 of at least 5 q^2; the resistors then follow the rounded
// capacitors exactly.
void stage::synthesise_R_band() {
    R1 = 10000;
    R2 = 6666.666666666667;
    double C, a, b, c;
    int pass = 0;
    do {
        R1 *= 0.75;
        R2 *= 1.5;
        C = T / std::sqrt(R1 * R2);
        a = c = C;
        b = -T / (q * R1);
    } while (!(b * b >= 5 * a * c) && ++pass < max_ratio_passes);
    double r = (std::sqrt(b * b - 4.4 * a * c) - b) / (2 * a);
    C1 = nearest(C * r, _e6);
    C2 = nearest(C / r, _e6);
    double R = std::sqrt(T * T / (C1 * C2));
    R1 = std::sqrt(C1 * C2 * R * R) / (q * (C1 + C2));
    R2 = R * R / R1;
    // No R3 in this circuit: an open circuit.
    R3 = std::numeric_limits<double>::infinity();
}

namespace {
bool rauch_R3(filter_class c) { return c != Highpass; }
bool rauch_C3(filter_class c) { return c == Highpass; }
// The high-pass synthesis prints its ideal values: the heading goes first.
const topology rauch = {"Rauch", -1.0, true, false,
                        {&stage::synthesise_R_low, &stage::synthesise_R_high, &stage::synthesise_R_band},
                        rauch_R3, rauch_C3};
}  // namespace

refusal TFilter::Synth_Rauch() {
    if (poles % 2 == 1) st[poles / 2].T = std::fabs(st[poles / 2].T);
    return report_stages(*this, rauch);
}
