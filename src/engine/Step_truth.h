#ifndef TARNWICK_STEP_TRUTH_H
#define TARNWICK_STEP_TRUTH_H

#include <vector>

// The step's height is |final - initial| (low-pass: the DC gain; high-pass:
// the jump of 1 at t = 0 down to 0); a band-pass starts and ends at 0, and its
// height is its largest |y|. The overshoot is the largest excursion past the
// final value, away from the initial one, over the height (none for a
// band-pass); the settling time the last time |y - final| exceeds
// `settling_band` of the height. All are NaN where the partial fractions
// (poles close together) do not agree with the state-space solution.
constexpr double settling_band = 0.01;
struct step_figures {
    double final_value, height;
    double overshoot;               // a fraction; NaN for a band-pass
    double peak, peak_time;         // the overshoot's extreme, or the band-pass's largest |y| (signed)
    double settling_time;           // seconds; NaN when it cannot be found
};

// The true step response on the record's time grid and its figures, computed
// when a command brings a step view into the window (or a plot of it to a
// file), for all its redraws; empty after any other.
struct step_truth {
    std::vector<double> values;
    step_figures figures;
};

#endif
