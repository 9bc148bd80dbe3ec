#ifndef TARNWICK_STEP_FIGURES_H
#define TARNWICK_STEP_FIGURES_H

// The true step response of the design and the figures read off it.

#include "engine/Calcs.h"
#include "engine/Step_truth.h"
#include "engine/Transfer_function.h"

// The cascade as the design's gain is stated: a low-pass 1 at DC, a
// high-pass 1 at infinite frequency, a band-pass 1 at its peak (the stages'
// own band-pass models peak at the product of their q's).
pole_zero_set step_system(const TFilter &f);

step_figures step_figures_of(const pole_zero_set &h, filter_class fclass);

// The true step response of the design on its time grid, with its figures.
step_truth step_view_of(const TFilter &f);

#endif
