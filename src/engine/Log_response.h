#ifndef TARNWICK_LOG_RESPONSE_H
#define TARNWICK_LOG_RESPONSE_H

// The log-frequency view's responses at its grid_points frequencies, which
// depend on the design alone: computed once when the view comes into view
// after a command, held in the record, and only painted by the view.

#include <vector>

#include "engine/Enums.h"

struct TFilter;
struct pole_zero_set;

// The view's frequencies (Hz): two decades below the design frequency to two
// above (band-pass: below the lower band edge, above the upper one).
struct log_span {
    double low, high;
};
log_span log_span_of(const TFilter &f);
double log_frequency(const log_span &span, double at);    // Hz at a cursor position, 0 to 1000
// The view's grid_points frequencies, log_frequency at 0, 1, 2 ...
std::vector<double> log_grid(const log_span &span);
// The pass band's -3 dB edges of the design: both the frequency for a
// low-pass or high-pass, f1 f2 = f0^2 with f2 - f1 = bandwidth for a band-pass.
log_span pass_band_edges(const TFilter &f);

// Magnitude (dB; a band-pass divided by its largest), unwrapped phase
// (degrees) and group delay (s) at the view's frequencies.
struct log_series {
    std::vector<double> db, degrees, delay;
};

// What the view draws of the record; every vector empty until computed.
struct log_response {
    log_span span{0, 0};              // log_span_of the record
    log_series design;
    std::vector<double> built_db;     // the circuit as built, from its components; empty without one
    // The digital filter's magnitude (dB) at the view's frequencies below
    // fs/2, and at fs/2 when the view reaches it; empty without one.
    std::vector<double> digital_hz, digital_db;
};

// A gain of 0, far below every panel.
constexpr double no_gain_db = -400;
double log_view_decibels(double gain);

// Gains in dB, a band-pass's divided by their largest first.
std::vector<double> log_view_decibels(const std::vector<double> &gain, filter_class fclass);
log_series log_series_at(const pole_zero_set &h, const std::vector<double> &hz, filter_class fclass);
log_series log_series_of(const pole_zero_set &h, const log_span &span, filter_class fclass);

// With a circuit as built for an asked gain: the factor that takes the
// design's response as computed (a band-pass divided by its peak) to the
// asked gain at the reference frequency; 1 otherwise.
double design_gain_scale(const TFilter &f);

#endif
