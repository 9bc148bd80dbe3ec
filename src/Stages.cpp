// Normalisation of the prototype and the stage list of a pole list.

#include <cmath>
#include <iostream>

#include "Calcs.h"
#include "Command_output.h"
#include "Constants.h"
#include "Messages.h"
#include "Number_format.h"
#include "Refusal.h"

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

// |H(j 2 pi f)| = prod |1 / (1 + s T/q + s^2 T^2)| times |1 / (1 + s tau)|.
double TFilter::fgain(double f) {
    double r = 1.0;
    const std::complex<double> s(0.0, two_pi * f);
    for (unsigned k = 0; k < poles >> 1; k++) {
        const double T = st[k].T, q = st[k].q;
        r *= std::abs(1.0 / ((1.0 + s * T / q) + s * s * T * T));
    }
    if (poles % 2) r *= std::abs(1.0 / (1.0 + s * tau));
    return r;
}

namespace {

// The first f = 0.1 * 1.01^k below 10 with gain under a0, and the one before.
struct bracket {
    double f, g, f1, g1;
    bool below, bracketed;
};

bracket find_fall(TFilter &t) {
    bracket b{0.1, 0, 0, 0, false, false};
    while (b.f < 10) {
        b.g = t.fgain(b.f);
        if (t.a0 > b.g) {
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

}  // namespace

// The -3 dB point by linear interpolation between the bracketing frequencies,
// in rad/s; every pole is divided by it.
std::string TFilter::Proto_normalise() {
    log("\n<Normalise prototype>");
    const bracket b = find_fall(*this);
    if (!b.below) return say(refusal{messages::no_fall_below});
    if (!b.bracketed) return say(refusal{messages::already_below});
    log("Prototype gain is " + fixed(b.g1) + " at " + fixed(b.f1) + ", and " + fixed(b.g) + " at " +
        fixed(b.f));
    const double omega = (two_pi * ((b.g1 - a0) * b.f + (a0 - b.g) * b.f1)) / (b.g1 - b.g);
    for (unsigned i = 0; i < poles; i++) st[i].pole /= omega;
    command_out() << "f = " << omega << "\n";
    show_filter("Normalised prototype");
    log("</Normalise prototype>\n");
    return "";
}
