#ifndef TARNWICK_CASCADE_STEP_H
#define TARNWICK_CASCADE_STEP_H

#include "engine/Calcs.h"
#include "engine/Transfer_function.h"

// The unit-step response of the cascade at t_i = i * tmax / 1000, exact up to
// rounding, and finite for coincident or clustered poles (a narrow band-pass
// at a high centre frequency), where partial fractions divide by the
// distances between poles.
//
// Each pair of poles (in the order cascade_of lists them) is the section
// w0^2 N(s) / (s^2 + a1 s + w0^2), a1 = -(p1 + p2), w0^2 = p1 p2, with N = 1
// (low-pass), s / w0 (band-pass) or s^2 / w0^2 (high-pass); a last single pole
// p is the lag l / (s + l) (low-pass) or s / (s + l), l = -p. Their states,
// x1 = y and x2 = y' / w0, keep every entry of the cascade's x' = A x + B u,
// y = C x + D u near w0. With x(0) = 0 and u = 1,
//   x(t + h) = e^(A h) x(t) + integral_0^h e^(A r) dr B,
// and both come from one exponential, e^(M h) = [[e^(A h), G], [0, 1]] for
// M = [[A, B], [0, 0]], by scaling, a Taylor series and squaring.
void cascade_step(const pole_zero_set &h, filter_class fclass, double tmax, double out[grid_points]);

#endif
