#ifndef TARNWICK_TRANSFER_FUNCTION_H
#define TARNWICK_TRANSFER_FUNCTION_H

// The designed cascade as a rational function of s, H(s) = gain * prod(s - z)
// / prod(s - p), in rad/s, and what follows from it in closed form: the
// response at a frequency, its unwrapped phase, its group delay and its step
// response.

#include <complex>
#include <vector>

#include "engine/Calcs.h"

struct pole_zero_set {
    std::vector<std::complex<double>> poles, zeros;
    double gain = 1;
};

// The stages' T and q and the lag's tau under the class's stage models:
// low-pass 1/D(s) and 1/(1 + s tau), high-pass s^2 T^2/D(s) and s tau/(1 + s tau),
// band-pass s T/D(s), with D(s) = 1 + s T/q + s^2 T^2.
pole_zero_set cascade_of(const TFilter &f);

std::complex<double> response_at(const pole_zero_set &h, double omega);

// sum arg(j w - z) - sum arg(j w - p): each term continuous in w for poles
// and zeros off the imaginary axis, so the sum needs no unwrapping.
double phase_at(const pole_zero_set &h, double omega);    // radians

// -d(phase)/dw = sum over poles of -Re p / (Re p^2 + (w - Im p)^2), minus the
// same sum over zeros.
double group_delay_at(const pole_zero_set &h, double omega);    // seconds

// |H|, the unwrapped phase and the group delay together, as response_at,
// phase_at and group_delay_at give them up to rounding: a conjugate pair p,
// conj p at once, (j w - p)(j w - conj p) = (|p|^2 - w^2) - j 2 Re p w, one
// arc tangent for both (its angle runs from 0 to pi as w rises, as their
// sum does). The squared magnitude is accumulated in long double, beyond
// the range a double's square would leave.
struct frequency_figures {
    double gain, phase, delay;  // |H|, radians, seconds
};
frequency_figures figures_at(const pole_zero_set &h, double omega);

// The step response in closed form, y(t) = H(0) + sum_k Res[H(s)/s, p_k]
// e^(p_k t), by partial fractions over distinct poles; long double, as the
// poles of a narrow band-pass lie close together.
struct step_expansion {
    using wide = std::complex<long double>;
    double dc = 0;    // H(0): the final value
    std::vector<wide> residues, poles;
    double at(long double t) const;
};
step_expansion step_expansion_of(const pole_zero_set &h);

// The cascade's true step response at t_i = i * tmax / 1000 (cascade_step,
// finite for coincident poles too).
void exact_step(const pole_zero_set &h, filter_class fclass, double tmax, double out[grid_points]);

#endif
