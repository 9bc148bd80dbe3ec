#include <cmath>

#include "engine/Calcs.h"
#include "circuits/Preferred_values.h"
#include "circuits/Stage_report.h"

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
    const double e6 = Fn_e6(C1);
    double cf = e6 / C1;
    C1 = C2 = e6;  // the member itself: C1 cf can miss it by a bit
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

namespace {
bool sk_R3(filter_class c) { return c == Bandpass; }
bool no_C3(filter_class) { return false; }
const topology sallen_and_key = {"Sallen and Key", 1.0, false, true,
                                 {&stage::synthesise_SK_low, &stage::synthesise_SK_high, &stage::synthesise_SK_band},
                                 sk_R3, no_C3};
}  // namespace

refusal TFilter::Synth_SallKey() { return report_stages(*this, sallen_and_key); }
