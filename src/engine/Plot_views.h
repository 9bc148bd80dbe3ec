#ifndef TARNWICK_PLOT_VIEWS_H
#define TARNWICK_PLOT_VIEWS_H

// What the linear Bode, step and z-plane views draw beyond the record's own
// responses: computed when a command brings the view into the window (or a
// plot of it to a file), kept by the view for all its redraws, and only
// painted.

#include <complex>
#include <vector>

struct TFilter;

// Built for an asked gain: the design's gains on the Bode grid at their
// true gain, as the circuit's are; empty when that is the record's own.
struct bode_curves {
    std::vector<double> design;
};
// The linear Bode view's design curve, for its design and circuit as built.
bode_curves bode_view_of(const TFilter &f);

struct frequency_point {
    double f, gain;
};
struct time_point {
    double t, value;
};

// The digital filter's: its magnitude from 0 to the lower of the Bode
// axis' end and fs/2, its step response at the sampling instants up to the
// step axis' end divided by its largest magnitude, and every section's
// poles and zeros in the z-plane.
struct digital_curves {
    std::vector<frequency_point> magnitude;
    std::vector<time_point> step;
    std::vector<std::complex<double>> poles, zeros;
};

#endif
