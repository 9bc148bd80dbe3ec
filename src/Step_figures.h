#ifndef TARNWICK_STEP_FIGURES_H
#define TARNWICK_STEP_FIGURES_H

// The true step response of the design and the figures read off it.

#include "Calcs.h"
#include "Transfer_function.h"

// The cascade as the design's gain is stated: a low-pass 1 at DC, a
// high-pass 1 at infinite frequency, a band-pass 1 at its peak (the stages'
// own band-pass models peak at the product of their q's).
pole_zero_set step_system(const TFilter &f);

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
step_figures step_figures_of(const pole_zero_set &h, filter_class fclass);

#endif
