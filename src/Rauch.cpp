#include "Calcs.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>

// One decade of each series, closed by the first value of the next decade so
// that the last member has an upper neighbour. Declared extern first: a
// namespace-scope const would otherwise be local to this file.
extern const double e24[], e12[], e6[];
const double e24[25] = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3,
                        3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 10.0};
const double e12[13] = {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2, 10.0};
const double e6[7] = {1.0, 1.5, 2.2, 3.3, 4.7, 6.8, 10.0};

// The member of the series nearest in ratio to v, at v's decade: with
// v = x 10^(p-1), x in (1, 10], pick between the neighbours of x by ratio.
double nearest(double v, ee e1) {
    const double *table;
    int n;
    switch (e1) {
    case _e6: table = e6; n = 6; break;
    case _e12: table = e12; n = 12; break;
    case _e24: table = e24; n = 24; break;
    default:
        std::cout << "Don't understand!";
        std::cout.flush();
        std::exit(-1);
    }
    if (!(v > 0.0) && !std::isnan(v)) {
        std::cout << "Value below 1.0\n";
        return 1.0;
    }
    if (!std::isfinite(v)) return v;
    // ceil equals truncation toward zero for every v <= 1 and keeps x in
    // (1, 10] above it as well.
    double l = std::log10(v);
    double p = std::ceil(l);
    double x = std::pow(10.0, l - p + 1.0);
    int i = 0;
    while (i < n && !(table[i] > x)) i++;
    if (i == 0) {
        std::cout << "Value below 1.0\n";
        return 1.0;
    }
    double lower = table[i - 1];
    double upper = table[i];
    double result = upper / x > x / lower ? lower : upper;
    return result * std::pow(10.0, p - 1.0);
}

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
    std::cout << "\nIdeal values: C1 =" << C1 << " C2 =" << C2 << " C3 =" << C3 << "\n";
    std::cout << "R1 =" << R1 << " R2 =" << R2 << "\n";
    std::cout << "\nPractical values:\n";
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

std::string TFilter::Synth_Rauch() {
    std::ofstream report("./Circuit.txt");
    report << "Order = " << poles << "\n";
    for (std::uint32_t i = 0; i < poles / 2; i++) {
        stage &s = st[i];
        s.fclass = fclass;
        s.gain = -1.0;
        std::cout << "\n*************************************\nSecond order stage: Rauch\n"
                  << "Stage " << i + 1 << "\n";
        switch (s.fclass) {
        case Lowpass: s.synthesise_R_low(); report << "Lowpass\n"; break;
        case Highpass: s.synthesise_R_high(); report << "Highpass\n"; break;
        case Bandpass: s.synthesise_R_band(); report << "Bandpass\n"; break;
        default: unknown_stage_fclass(report);
        }
        bool has_R3 = s.fclass != Highpass;
        bool has_C3 = s.fclass == Highpass;
        report << "Stage = " << i << "\n" << "Rauch\n";

        std::cout << "R1: " << s.R1 << ", R2: " << s.R2;
        if (has_R3) std::cout << ", R3: " << s.R3;
        std::cout << "\nC1: " << s.C1 << ", C2: " << s.C2;
        if (has_C3) std::cout << ", C3: " << s.C3;
        std::cout << "\n";

        report << "R1 = " << s.R1 << "\nR2 = " << s.R2;
        if (has_R3) report << "\nR3 = " << s.R3;
        report << "\nC1 = " << s.C1 << "\nC2 = " << s.C2;
        if (has_C3) report << "\nC3 = " << s.C3;
        report << "\n";
    }
    if (poles % 2 == 1) {
        stage &lag = st[poles / 2];
        lag.T = std::fabs(lag.T);
        std::string refusal = first_order_stage(report);
        if (!refusal.empty()) return refusal;
    }
    std::cout << "*************************************\n";
    return "";
}
