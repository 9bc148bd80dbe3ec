#ifndef TARNWICK_TRANSFORMATIONS_H
#define TARNWICK_TRANSFORMATIONS_H

// The low-pass, high-pass and band-pass transformations and their dispatch
// with the pole dump (TFilter::transform, lowpass, highpass, bandpass in
// Transformations.cpp).

// Geffe's algorithm: the prototype pole sigma + j omega at centre w0 and
// bandwidth bw becomes the pairs a1 +- j b1 and a2 +- j b2.
void geffe(double sigma, double omega, double w0, double bw,
           double &a1, double &b1, double &a2, double &b2);

#endif
