// Normalisation of the prototype and the stage list of a pole list.

#include <algorithm>
#include <cmath>
#include <vector>
#include <iostream>

#include "engine/Calcs.h"
#include "io/Command_output.h"
#include "io/Constants.h"
#include "io/Messages.h"
#include "io/Number_format.h"
#include "io/Refusal.h"

// Each pole with a non-negative imaginary part gives a stage T = 1/|p|,
// q = |p| / (-2 Re p); an odd order's real pole gives tau = 1/Re p.
void TFilter::ts_and_qs() {
    log("<Determine Ts and qs>");
    const unsigned k = fclass == Bandpass || fclass == Bandstop ? poles : poles >> 1;
    unsigned j = 0;
    for (unsigned i = 0; i < k; i++) {
        const std::complex<double> p = st[i].pole;
        if (p.imag() < 0) continue;
        const double T = 1 / std::abs(p);
        const double q = -1 / ((2 * T) * p.real());
        st[j].T = T;
        st[j].q = q;
        log("T=", T);
        log("q=", q);
        j++;
    }
    if (poles % 2) {
        tau = 1 / st[poles >> 1].pole.real();
        log("Tau=", -1 / tau);
        st[j].T = tau;
    }
    pair_zeros();
    log("</Determine Ts and qs>");
}

namespace {

// |H(j 2 pi f)| = prod |1 / (1 + s T/q + s^2 T^2)| times |1 / (1 + s tau)|,
// section k's T and q from T(k), q(k).
template <class Tk, class Qk> double sections_gain(unsigned n, Tk T, Qk q, double tau, double f) {
    double r = 1.0;
    const std::complex<double> s(0.0, two_pi * f);
    for (unsigned k = 0; k < n >> 1; k++) r *= std::abs(1.0 / ((1.0 + s * T(k) / q(k)) + s * s * T(k) * T(k)));
    if (n % 2) r *= std::abs(1.0 / (1.0 + s * tau));
    return r;
}

// The first f = 0.1 * 1.01^k below 10 with gain under a0, and the one before.
struct bracket {
    double f, g, f1, g1;
    bool below, bracketed;
};

// From the step skip (gain(f) >= a0 at every step before it, which the
// caller knows) or the first.
// The steps as the search makes them, each 1.01 times the one before from
// 0.1, to the first at or above 10: step k, or that last one.
double search_step(int k) {
    static const std::vector<double> steps = [] {
        std::vector<double> v{0.1};
        while (v.back() < 10) v.push_back(1.01 * v.back());
        return v;
    }();
    return steps[std::min<std::size_t>(static_cast<std::size_t>(k), steps.size() - 1)];
}

template <class Gain> bracket find_fall(Gain gain, double a0, int skip = 0) {
    bracket b{0.1, 0, 0, 0, false, false};
    if (skip > 1) b.f = search_step(skip - 1);
    if (skip > 0) {
        b.f1 = b.f;
        b.g1 = gain(b.f1);
        b.bracketed = true;
        b.f = 1.01 * b.f;
    }
    while (b.f < 10) {
        b.g = gain(b.f);
        if (a0 > b.g) {
            b.below = true;
            break;
        }
        b.g1 = b.g;
        b.f1 = b.f;
        b.bracketed = true;
        b.f = 1.01 * b.f;
    }
    return b;
}

// The -3 dB point by linear interpolation between the bracketing frequencies, in rad/s.
double fall_omega(const bracket &b, double a0) {
    return (two_pi * ((b.g1 - a0) * b.f + (a0 - b.g) * b.f1)) / (b.g1 - b.g);
}

}  // namespace

double TFilter::fgain(double f) {
    return sections_gain(
        poles, [this](unsigned k) { return st[k].T; }, [this](unsigned k) { return st[k].q; }, tau, f);
}

// Every pole is divided by the -3 dB point.
refusal TFilter::Proto_normalise() {
    log("\n<Normalise prototype>");
    const bracket b = find_fall([this](double f) { return fgain(f); }, a0);
    if (!b.below) return refusal{messages::no_fall_below};
    if (!b.bracketed) return refusal{messages::already_below};
    log("Prototype gain is " + fixed(b.g1) + " at " + fixed(b.f1) + ", and " + fixed(b.g) + " at " +
        fixed(b.f));
    const double omega = fall_omega(b, a0);
    for (unsigned i = 0; i < poles; i++) st[i].pole /= omega;
    command_out() << "f = " << omega << "\n";
    log("</Normalise prototype>\n");
    return "";
}

double normalising_omega(const std::complex<double> *poles, unsigned n, double a0, double below_hz) {
    // The sections as ts_and_qs makes them and their gain as fgain computes it.
    double T[max_poles / 2], q[max_poles / 2];
    unsigned pairs = 0;
    for (unsigned i = 0; i < n >> 1; i++) {
        if (poles[i].imag() < 0) continue;
        T[pairs] = 1 / std::abs(poles[i]);
        q[pairs] = -1 / ((2 * T[pairs]) * poles[i].real());
        pairs++;
    }
    const double tau = n % 2 ? 1 / poles[n >> 1].real() : 0;
    const auto T_of = [&](unsigned k) { return T[k]; };
    const auto q_of = [&](unsigned k) { return q[k]; };
    const auto gain = [&](double f) { return sections_gain(n, T_of, q_of, tau, f); };
    // The steps up to below_hz are skipped but the last, the bracket's lower
    // end; the count's rounding may take that one a hair beyond below_hz,
    // far within the share the caller's hint keeps below its 3 dB point.
    const int skip = below_hz > 0.1 ? std::max(0, static_cast<int>(std::log(below_hz / 0.1) / std::log(1.01)) + 1) : 0;
    bracket b = find_fall(gain, a0, skip);
    if (skip > 0 && !(b.g1 >= a0)) b = find_fall(gain, a0);
    if (!b.below || !b.bracketed) return 0;
    return fall_omega(b, a0);
}
