#ifndef TARNWICK_BESSEL_ROOTS_H
#define TARNWICK_BESSEL_ROOTS_H

#include <complex>

// The roots of the reverse Bessel polynomial of order n (1 to 20),
// theta_n(s) = sum a_k s^k, a_k = (2n - k)! / (2^(n-k) k! (n - k)!):
// those with a non-negative imaginary part, by descending imaginary part,
// into upper[0 .. (n+1)/2 - 1]. Found by the Aberth-Ehrlich iteration and
// polished by Newton's method, both in long double.
void bessel_polynomial_roots(int n, std::complex<double> *upper);

#endif
