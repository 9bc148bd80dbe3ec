#ifndef TARNWICK_PROTOTYPES_H
#define TARNWICK_PROTOTYPES_H

// The Butterworth and Chebyshev prototypes and the ordering of a pole list
// (TFilter::butterworth, chebyshev, sort in Prototypes.cpp; Bessel in
// Bessel.cpp).

#include <complex>

// asinh by Newton's method from 1, to a relative residual of 0.001; with
// sinh_of_it, the sinh of the result as the last step took it.
double isinh(double x, double *sinh_of_it = nullptr);

// The prototypes' poles as the program computes them, in the order of the
// pole list, into out[0 .. n-1].

// On the unit circle at angles pi (2i + 1) / 2n from the imaginary axis.
void butterworth_poles(unsigned n, std::complex<double> *out);

// epsilon = sqrt(10^(ripple/10) - 1), u = asinh(1/epsilon)/n,
// p_i = -sin(phi_i) sinh(u) + j cos(phi_i) cosh(u), phi_i = (2i - 1) pi / 2n.
void chebyshev_poles(unsigned n, double ripple, std::complex<double> *out);
// The same from isinh(1/epsilon), which chebyshev_isinh gives for a ripple
// with the program's 1/eps' = sinh of it: the order table takes them once for
// the poles and the ripple's depth.
struct chebyshev_root {
    double asinh_inverse_eps, inverse_eps;
};
chebyshev_root chebyshev_isinh(double ripple);
void chebyshev_poles_of(unsigned n, double asinh_inverse_eps, std::complex<double> *out);

// The Bessel prototype's roots in the upper half-plane as the program
// takes them (pairs by descending imaginary part as found, then the last
// pair or the real root) into upper[0 .. (n+1)/2 - 1]; false for an order
// it does not design.
bool bessel_upper_roots(int n, std::complex<double> *upper);

// The rad/s that Proto_normalise divides an all-pole prototype's poles by,
// with the pole list as the generator left it and a0 the gain it seeks;
// 0 where it would refuse. below_hz, when above 0, is a frequency that the
// gain stays at or above a0 up to: the search's steps below it are skipped.
double normalising_omega(const std::complex<double> *poles, unsigned n, double a0, double below_hz = 0);

#endif
