#ifndef TARNWICK_DIGITAL_CASCADE_H
#define TARNWICK_DIGITAL_CASCADE_H

#include "engine/Enums.h"

// One section of the digital cascade, normalised to a leading denominator
// coefficient of 1:
//   y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]
// A first-order section has a2 = b2 = 0.
struct digital_section {
    int order;           // 1 or 2
    double a0;           // leading denominator coefficient before normalisation
    double a1, a2;
    double b0, b1, b2;
    double q;            // of the prewarped analog pair; 0 for the first-order section
    double fc;           // where the prewarped analog pair's natural (lag's corner) frequency lands, Hz
    double fz;           // where a notch's zeros land on the unit circle, Hz; 0 for a section without
};

// Every pair of twenty poles, or nine pairs and the lag.
constexpr unsigned max_sections = 10;

// The whole digital filter: its sections in cascade order, the first one fed
// with gain times the input.
struct digital_cascade {
    filter_class fclass;
    double samplingfreq;          // Hz
    double gain;                  // the cascade's gain is 1 at reference_frequency
    double reference_frequency;   // 0 Hz (low-pass), fs/2 (high-pass), the band's peak
    // The design's pass band, Hz: 0 to fc, fc to fs/2, or the band's edges;
    // a band-stop's is outside its edges, 0 to pass_low and pass_high to fs/2.
    double pass_low, pass_high;
    unsigned count;               // sections in use
    digital_section section[max_sections];
};

#endif
