#include "Calcs.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

extern const double e24[];
extern const double e12[];
extern const double e6[];

namespace {
const char *const separator = "*************************************\n";
}

void unknown_stage_fclass(std::ostream &report) {
    std::cout << "Unknown fclass\n";
    std::cout.flush();
    report.flush();
    std::exit(-1);
}

// E6 by thresholds at the geometric means of neighbours, from a
// single-precision table; c = mantissa * exponent, mantissa in (0.1, 1].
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
    std::cout << "i Error!\n";
    return 0;
}

// Low-pass with R1 = r/s, R2 = r s, C1 = c/d, C2 = c d:
// aa s^2 + bb s + cc = 0. The ratio d^2 grows until the ideal pair passes
// bb^2 >= 5 aa cc; if rounding the pair to E6 leaves no real root, the ratio
// keeps growing and the pair is rounded again.
void stage::synthesise_SK_low() {
    const double r0 = 10000;
    const double c0 = T / r0;
    double d0 = 1.131370849898476;
    double r, c, d, aa, bb, cc;
    int pass = 0;
    do {
        do {
            d0 *= 1.25;
            C1 = c0 / d0;
            C2 = c0 * d0;
            aa = (c0 / d0) * r0;
            bb = -T / q;
            cc = (1 - gain) * c0 * d0 * r0 + (c0 / d0) * r0;
        } while (!(bb * bb >= 5 * aa * cc) && ++pass < max_ratio_passes);
        C1 = nearest(C1, _e6);
        C2 = nearest(C2, _e6);
        c = std::sqrt(C1 * C2);
        d = std::sqrt(C2 / C1);
        r = std::sqrt(T * T / (C1 * C2));
        aa = (c / d) * r;
        bb = -T / q;
        cc = (1 - gain) * c * d * r + (c / d) * r;
    } while (!(bb * bb - 4 * aa * cc >= 0) && ++pass < max_ratio_passes);
    double sq = std::sqrt(bb * bb - 4 * aa * cc);
    double s2 = (-bb - sq) / (2 * aa);
    R1 = r / s2;
    R2 = r * s2;
}

// Unity-gain equal-capacitor high-pass: q = sqrt(R1/R2)/2, T/q = 2 R2 C1.
// Scaling both resistors by 1/cf and both capacitors by cf keeps T and q.
void stage::synthesise_SK_high() {
    R1 = 47000;
    R2 = R1 / (4 * q * q);
    C1 = T / (2 * q * R2);
    double cf = Fn_e6(C1) / C1;
    C1 *= cf;
    C2 = C1;
    R1 /= cf;
    R2 /= cf;
}

// Equal-component band-pass: T = R C, q = 1/(3 - gain).
void stage::synthesise_SK_band() {
    gain = 3 - 1 / q;
    C1 = C2 = nearest(T / 10000, _e6);
    double R = T / C1;
    R1 = R3 = R;
    R2 = 2 * R;
}

std::string TFilter::first_order_stage(std::ostream &report) {
    stage &lag = st[poles / 2];
    lag.fclass = fclass;
    double T = std::fabs(lag.T);
    lag.R1 = 10000;
    lag.C1 = nearest(T / lag.R1, _e6);
    lag.R1 = T / lag.C1;
    switch (lag.fclass) {
    case Bandpass: {
        const std::string refusal = "Impossible! order of bandpass filter cannot be odd.\n";
        std::cout << refusal;
        return refusal;
    }
    case Lowpass:
    case Highpass: break;
    default: unknown_stage_fclass(report);
    }
    std::cout << "\n" << separator << "First order stage:\n"
              << "R1: " << lag.R1 << "\nC1: " << lag.C1 << "\n";
    report << "First order stage:\n" << "R1 = " << lag.R1 << "\nC1 = " << lag.C1;
    return "";
}

std::string TFilter::Synth_SallKey() {
    std::ofstream report("./Circuit.txt");
    report << "Order = " << poles << "\n";
    for (std::uint32_t i = 0; i < poles / 2; i++) {
        stage &s = st[i];
        s.fclass = fclass;
        s.gain = 1.0;
        switch (s.fclass) {
        case Lowpass: s.synthesise_SK_low(); report << "Lowpass\n"; break;
        case Highpass: s.synthesise_SK_high(); report << "Highpass\n"; break;
        case Bandpass: s.synthesise_SK_band(); report << "Bandpass\n"; break;
        default: unknown_stage_fclass(report);
        }
        bool has_R3 = s.fclass == Bandpass;
        std::cout << "\n" << separator << "Second order stage: Sallen and Key\n"
                  << "Stage " << i + 1 << "\n";
        report << "Stage = " << i << "\n" << "Sallen and Key\n";
        std::cout << "Gain = " << s.gain << "\n";
        report << "Gain = " << s.gain << "\n";

        std::cout << "R1: " << s.R1 << ", R2: " << s.R2;
        if (has_R3) std::cout << ", R3: " << s.R3;
        std::cout << "\nC1: " << s.C1 << ", C2: " << s.C2 << "\n";

        report << "R1 = " << s.R1 << "\nR2 = " << s.R2;
        if (has_R3) report << "\nR3 = " << s.R3;
        report << "\nC1 = " << s.C1 << "\nC2 = " << s.C2 << "\n";
    }
    if (poles % 2 == 1) {
        std::string refusal = first_order_stage(report);
        if (!refusal.empty()) return refusal;
    }
    std::cout << separator;
    return "";
}
