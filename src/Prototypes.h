#ifndef TARNWICK_PROTOTYPES_H
#define TARNWICK_PROTOTYPES_H

// The Butterworth and Chebyshev prototypes and the ordering of a pole list
// (TFilter::butterworth, chebyshev, sort in Prototypes.cpp; Bessel in
// Bessel.cpp).

// asinh by Newton's method from 1, to a relative residual of 0.001.
double isinh(double x);

#endif
