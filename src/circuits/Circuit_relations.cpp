#include "circuits/Circuit_relations.h"

#include <algorithm>
#include <cmath>

#include "circuits/State_variable.h"
#include "io/Constants.h"

namespace {

// T and T/q give f0 = 1/(2 pi T) and q = T / (T/q).
relation_figures from(double T, double T_over_q, double gain) {
    return {1 / (two_pi * T), T / T_over_q, gain};
}

double parallel(double a, double b) { return std::isfinite(b) ? a * b / (a + b) : a; }

}  // namespace

double design_f0(const built_stage &s) { return 1 / (two_pi * s.T); }
double design_fz(const built_stage &s) { return s.Tz > 0 ? 1 / (two_pi * s.Tz) : 0; }

relation_figures ideal_figures(const built_stage &s) {
    const double R1 = s.R1, R2 = s.R2, R3 = s.R3, C1 = s.C1, C2 = s.C2, C3 = s.C3;
    if (s.kind == stage_kind::rc_lag) return {1 / (two_pi * R1 * C1), 0, s.buffered ? s.gain : 1};
    if (s.kind == stage_kind::state_variable) return state_variable_figures(s);
    if (s.kind == stage_kind::sallen_key) {
        // An input divider R1, Rd is R1 || Rd driven by Rd/(R1 + Rd) of the input.
        const double Re = parallel(R1, s.Rd), K = s.gain;
        const double divided = std::isfinite(s.Rd) ? s.Rd / (R1 + s.Rd) : 1;
        switch (s.fclass) {
        case Lowpass:  // T^2 = Re R2 C1 C2, T/q = C1 (Re + R2) + (1 - K) Re C2, gain K
            return from(std::sqrt(Re * R2 * C1 * C2), C1 * (Re + R2) + (1 - K) * Re * C2, K * divided);
        case Highpass:  // T^2 = R1 R2 C1 C2, T/q = R2 (C1 + C2) + (1 - K) R1 C2, gain K
            return from(std::sqrt(R1 * R2 * C1 * C2), R2 * (C1 + C2) + (1 - K) * R1 * C2, K);
        default: {
            // w0^2 = G2 (G1 + G3) / (C1 C2),
            // w0/q = (C2 (G1 + (1 - K) G3) + G2 (C1 + C2)) / (C1 C2),
            // centre gain K G1 C2 / (C2 (G1 + (1 - K) G3) + G2 (C1 + C2)) of the
            // divided input.
            const double G1 = 1 / Re, G2 = 1 / R2, G3 = 1 / R3;
            const double damping = C2 * (G1 + (1 - K) * G3) + G2 * (C1 + C2);
            const double T = std::sqrt(C1 * C2 / (G2 * (G1 + G3)));
            return from(T, T * T * damping / (C1 * C2), divided * K * G1 * C2 / damping);
        }
        }
    }
    switch (s.fclass) {
    case Lowpass:  // T^2 = R2 R3 C1 C2, T/q = C2 (R2 + R3 + R2 R3 / R1), gain -R2/R1
        return from(std::sqrt(R2 * R3 * C1 * C2), C2 * (R2 + R3 + R2 * R3 / R1), -R2 / R1);
    case Highpass:  // T^2 = R1 R2 C2 C3, T/q = R1 (C1 + C2 + C3), gain -C1/C2
        return from(std::sqrt(R1 * R2 * C2 * C3), R1 * (C1 + C2 + C3), -C1 / C2);
    default: {
        // Rp = R1 || R3: T^2 = Rp R2 C1 C2, T/q = Rp (C1 + C2),
        // centre gain -(R2/R1) C1 / (C1 + C2).
        const double Rp = parallel(R1, R3);
        return from(std::sqrt(Rp * R2 * C1 * C2), Rp * (C1 + C2), -(R2 / R1) * C1 / (C1 + C2));
    }
    }
}

double relation_error(const built_stage &s) {
    const relation_figures r = ideal_figures(s);
    const double f0_error = std::fabs(r.f0 / design_f0(s) - 1);
    if (s.kind == stage_kind::rc_lag) return f0_error;
    const double e = std::max(f0_error, std::fabs(r.q / s.q - 1));
    return s.Tz > 0 ? std::max(e, std::fabs(r.fz / design_fz(s) - 1)) : e;
}
