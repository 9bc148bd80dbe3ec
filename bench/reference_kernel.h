#ifndef TARNWICK_BENCH_REFERENCE_KERNEL_H
#define TARNWICK_BENCH_REFERENCE_KERNEL_H

#include "engine/Calcs.h"

// The arithmetic floor of the step response: for each stage the 1000-point
// causal convolution of the signal from the stage before (the unit step for
// the first) with that stage's sampled impulse response, weighted by dt =
// tmax/1000, with nothing else (no sampling, normalisation, file or log).
void reference_convolution(const double (*kernels)[grid_points], int stages, double tmax,
                           double *result);

#endif
