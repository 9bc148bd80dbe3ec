#ifndef TARNWICK_DIGITAL_VIEWS_H
#define TARNWICK_DIGITAL_VIEWS_H

#include <cstddef>
#include <vector>

#include "engine/Digital_cascade.h"
#include "engine/Plot_views.h"

// What the plots draw of the cascade: |H| at `points` + 1 frequencies from
// 0 to the lower of f_end and fs/2; the step response at the sampling
// instants up to t_end, divided by its largest magnitude as the analog step
// response is. Of more than max_drawn_samples instants every k-th is drawn,
// and past max_run_samples the span is cut short.
constexpr std::size_t max_drawn_samples = 20000;
constexpr std::size_t max_run_samples = 1000000;
std::vector<frequency_point> digital_magnitude_curve(const digital_cascade &c, double f_end, int points);
std::vector<time_point> digital_step_samples(const digital_cascade &c, double t_end);

// The curves and roots of the record's digital filter over the Bode and step
// axes; empty without one.
digital_curves digital_view_of(const TFilter &f);

#endif
