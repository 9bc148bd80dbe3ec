#ifndef TARNWICK_DESIGN_LIMITS_H
#define TARNWICK_DESIGN_LIMITS_H

// The ranges the design checks, the program's prototypes and the mask accept.
// Each keeps every intermediate value finite: the step response scales by
// about T per high-pass or band-pass stage, so five stages need T^5 well
// inside the range of a double.
constexpr double least_frequency_hz = 1e-30, largest_frequency_hz = 1e30;
constexpr double least_relative_bandwidth = 1e-12, largest_relative_bandwidth = 1e6;
// Below about 4e-6 dB, 1/epsilon is so large that isinh's first Newton
// step overflows sinh.
constexpr double least_ripple_db = 1e-5, largest_ripple_db = 100;
// The attenuation of a design at its design frequency. The -3 dB point lies
// between the pass band and the stop band only with less ripple and more
// attenuation than this; beyond 300 dB 10^(As/10) nears the range of a
// double's square.
constexpr double design_point_db = 3;
constexpr double largest_stopband_db = 300;
// The gain at the design frequency that the normalisation seeks, 10^(-3/20).
constexpr double design_point_gain = 0.70794578;
// An odd band class's real pole sigma must give one section: bw <= 2 f / |sigma|
// for a band-pass (q above 0.5), 2 f |sigma| for a band-stop; stay this far inside it.
constexpr double bandwidth_margin = 1e-6;

#endif
