#include "circuits/Gain_plan.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <sstream>

#include "io/Constants.h"
#include "io/Messages.h"
#include "io/Refusal.h"
#include "circuits/Value_search.h"
#include "circuits/Preferred_values.h"
#include "io/Decibels.h"
#include "io/Engineering_format.h"
#include "circuits/State_variable.h"

namespace {

constexpr double open = std::numeric_limits<double>::infinity();

std::uint32_t slot_count(const TFilter &f) { return f.poles / 2 + f.poles % 2; }

// The equal-component band-pass gives K q at its centre with K = 3 - 1/q.
double sallen_key_band_gain(const stage &s) { return (3 - 1 / s.q) * s.q; }

// Without its divider R3 the band-pass's centre gain is (R2/R1) C1/(C1 + C2).
double multiple_feedback_band_gain(const stage &s) { return s.R2 / s.R1 * s.C1 / (s.C1 + s.C2); }

// R1 split into R1/a from the input and R1/(1 - a) to ground: the same
// resistance, seen from the junction, driven by a times the input.
void split_input(stage &s, double a) {
    if (a >= 1) {
        s.Rd = open;
        return;
    }
    const double R = s.R1;
    s.R1 = R / a;
    s.Rd = R / (1 - a);
}

// a x^2 - b x + c = 0 with b > 0: the smaller positive root, or the only
// one when a <= 0 (c > 0) or c <= 0 (a > 0).
double positive_root(double a, double b, double c) {
    if (a == 0) return c / b;
    const double d = std::sqrt(b * b - 4 * a * c);
    if (a < 0) return (b - d) / (2 * a);
    return c > 0 ? (b - d) / (2 * a) : (b + d) / (2 * a);
}

// Gain K: T^2 = R1 R2 C1 C2, T/q = C1 (R1 + R2) + (1 - K) R1 C2, so
// (C1 + (1 - K) C2) R1^2 - (T/q) R1 + C1 T^2/(C1 C2) = 0; the larger R1 as
// at unity gain. Real for C1/C2 <= K - 1 + 1/(4 q^2), which the unity-gain
// capacitors (C2/C1 >= 4 q^2) meet.
void sallen_key_low(stage &s, double K) {
    const double P = s.T * s.T / (s.C1 * s.C2), a = s.C1 + (1 - K) * s.C2, b = s.T / s.q;
    const double c = s.C1 * P;
    double R1;
    if (a > 0) R1 = (b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
    else R1 = positive_root(a, b, c);
    s.R1 = R1;
    s.R2 = P / R1;
}

// Gain K: T/q = R2 (C1 + C2) + (1 - K) R1 C2 with R1 = T^2/(R2 C1 C2).
void sallen_key_high(stage &s, double K) {
    const double P = s.T * s.T / (s.C1 * s.C2);
    s.R2 = K == 1 ? s.T / (s.q * (s.C1 + s.C2))
                  : positive_root(s.C1 + s.C2, s.T / s.q, (1 - K) * P * s.C2);
    s.R1 = P / s.R2;
}

void gain_pair(stage &s, double K) {
    s.gain = K;
    if (K == 1) {
        s.Ra = open;
        s.Rb = 0;
    } else {
        s.Ra = gain_resistor;
        s.Rb = (K - 1) * gain_resistor;
    }
}

// Gain g = R2/R1: T^2 = R2 R3 C1 C2, T/q = C2 (R2 + (1 + g) R3), so
// (1 + g) R3^2 - (T/(q C2)) R3 + T^2/(C1 C2) = 0, real for
// C1/C2 >= 4 (1 + g) q^2; the capacitors widen until they meet it.
void multiple_feedback_low(stage &s, double g, ee capacitors) {
    const double needed = 4 * (1 + g) * s.q * s.q;
    // Widened about the pair's own level.
    const double C = std::sqrt(s.C1 * s.C2);
    for (int pass = 0; !(s.C1 / s.C2 > needed * (1 + 1e-9)) && pass < max_ratio_passes; pass++) {
        const double r = std::sqrt(1.25 * needed * std::pow(1.2, pass));
        s.C1 = nearest(C * r, capacitors);
        s.C2 = nearest(C / r, capacitors);
    }
    const double P = s.T * s.T / (s.C1 * s.C2);
    s.R3 = positive_root(1 + g, s.T / (s.q * s.C2), P);
    s.R2 = P / s.R3;
    s.R1 = s.R2 / g;
}

// Gain g = C1/C2: T/q = R1 (C1 + C2 + C3), T^2 = R1 R2 C2 C3.
void multiple_feedback_high(stage &s, double g) {
    s.C1 = g * s.C2;
    s.R1 = s.T / (s.q * (s.C1 + s.C2 + s.C3));
    s.R2 = s.T * s.T / (s.R1 * s.C2 * s.C3);
}

// Rp = R1 || R3 = T/(q (C1 + C2)), R2 = T^2/(Rp C1 C2); the centre gain
// (R2/R1) C1/(C1 + C2) sets R1, and R3 makes up Rp.
void multiple_feedback_band(stage &s, double g) {
    const double Rp = s.T / (s.q * (s.C1 + s.C2));
    s.R2 = s.T * s.T / (Rp * s.C1 * s.C2);
    const double R1 = s.R2 * s.C1 / ((s.C1 + s.C2) * g);
    if (R1 > Rp * (1 + 1e-12)) {
        s.R1 = R1;
        s.R3 = R1 * Rp / (R1 - Rp);
    } else {
        s.R1 = Rp;
        s.R3 = open;
    }
}

}  // namespace

gain_range stage_gain_range(const stage &s, stage_kind kind) {
    if (kind == stage_kind::rc_lag) return {1, s.buffered ? most_stage_gain : 1};
    // The summing amplifier sets any gain.
    if (kind == stage_kind::state_variable) return {least_stage_gain, most_stage_gain};
    if (s.fclass != Bandpass) {
        const bool only_up = kind == stage_kind::sallen_key && s.fclass == Highpass;
        return {only_up ? 1 : least_stage_gain, most_stage_gain};
    }
    const double own = kind == stage_kind::sallen_key ? sallen_key_band_gain(s) : multiple_feedback_band_gain(s);
    const double most = std::min(most_stage_gain, own);
    return {std::min(least_stage_gain, most), most};
}

double own_gain(const stage &s, stage_kind kind) {
    if (kind == stage_kind::rc_lag || kind == stage_kind::state_variable || s.fclass != Bandpass) return 1;
    return kind == stage_kind::sallen_key ? sallen_key_band_gain(s) : multiple_feedback_band_gain(s);
}

// |x/q / (1 - x^2 + j x/q)| at x = omega T for every band-pass stage.
double centre_shape(const TFilter &f) {
    if (f.fclass != Bandpass) return 1;
    double shape = 1;
    for (std::uint32_t i = 0; i < f.poles / 2; i++) {
        const double x = two_pi * f.frequency * f.st[i].T, u = x / f.st[i].q;
        // A notch's |1 - x^2 r^2| / |D|, r = Tz/T, over its gain at its
        // reference: 1 at 0 Hz, r^2 at the high-frequency limit.
        const double r = f.st[i].Tz / f.st[i].T;
        const double reference =
            reference_of_stage(Bandpass, f.st[i].T, f.st[i].Tz) == gain_reference::high_frequency ? r * r : 1;
        shape *= (r > 0 ? std::fabs(1 - x * x * r * r) / reference : u) /
                 std::abs(std::complex<double>(1 - x * x, u));
    }
    return shape;
}

// The common share L (dB) with sum of clamp(L, least_i, most_i) = the
// product asked; the sum grows with L, so bisection finds it.
refusal plan_gains(const TFilter &f, const gain_range ranges[], double aims[]) {
    const std::uint32_t n = slot_count(f);
    double least[max_poles / 2 + 1], most[max_poles / 2 + 1];
    double lo = 0, hi = 0;
    for (std::uint32_t i = 0; i < n; i++) {
        const gain_range r = ranges[i];
        least[i] = amplitude_db(r.least);
        most[i] = amplitude_db(r.most);
        lo += least[i];
        hi += most[i];
    }
    const double shape = amplitude_db(centre_shape(f));
    const double wanted = f.gain_db - shape;
    // A hair outside the sum of the limits is the limit itself.
    constexpr double slack = 1e-9;
    if (!(wanted >= lo - slack && wanted <= hi + slack))
        return refusal{messages::gain_outside + fixed_decimals(unsigned_zero(lo + shape, 5e-3), 2) + messages::gain_outside_to +
                       fixed_decimals(unsigned_zero(hi + shape, 5e-3), 2) + messages::gain_outside_end};
    auto sum = [&](double L) {
        double t = 0;
        for (std::uint32_t i = 0; i < n; i++) t += std::clamp(L, least[i], most[i]);
        return t;
    };
    double a = -1000, b = 1000;
    for (int k = 0; k < 200 && b - a > 1e-13; k++) {
        const double m = (a + b) / 2;
        (sum(m) < wanted ? a : b) = m;
    }
    const double L = (a + b) / 2;
    // The last free stage takes what the bisection leaves.
    double left = wanted;
    int last = -1;
    for (std::uint32_t i = 0; i < n; i++) {
        const double share = std::clamp(L, least[i], most[i]);
        if (share > least[i] && share < most[i]) last = static_cast<int>(i);
        aims[i] = share;
        left -= share;
    }
    if (last >= 0) aims[last] += left;
    for (std::uint32_t i = 0; i < n; i++) aims[i] = amplitude_ratio(aims[i]);
    return "";
}

void realise_aim(stage &s, stage_kind kind, double aim, ee capacitors) {
    s.Rd = open;
    s.aim = kind == stage_kind::rc_lag && !s.buffered ? 0 : aim;
    switch (kind) {
    case stage_kind::rc_lag:
        if (s.buffered) gain_pair(s, aim);
        return;
    case stage_kind::sallen_key:
        if (s.fclass == Bandpass) {
            split_input(s, aim / sallen_key_band_gain(s));
            return;
        }
        if (s.fclass == Highpass || aim >= 1) {
            if (s.fclass == Highpass) sallen_key_high(s, aim);
            else sallen_key_low(s, aim);
            gain_pair(s, aim);
            return;
        }
        sallen_key_low(s, 1);
        gain_pair(s, 1);
        split_input(s, aim);
        return;
    case stage_kind::state_variable: realise_state_variable(s, s.R3, aim); return;
    case stage_kind::multiple_feedback:
        s.gain = -aim;
        if (s.fclass == Lowpass) multiple_feedback_low(s, aim, capacitors);
        else if (s.fclass == Highpass) multiple_feedback_high(s, aim);
        else multiple_feedback_band(s, aim);
        return;
    }
}
