#ifndef TARNWICK_DIGITAL_PLOTS_H
#define TARNWICK_DIGITAL_PLOTS_H

#include <cairo.h>

#include <vector>

#include "engine/Digital_cascade.h"
#include "plots/Polyline.h"

// The digital filter's part of the plots: cairo only, painting what it is
// given and nothing else.

constexpr double digital_ink_r = 1.0, digital_ink_g = 0.6, digital_ink_b = 0.1;

// The digital magnitude over the analog curve: a polyline, `width` wide.
void paint_digital_curve(cairo_t *cr, const std::vector<plot_point> &points, double width);

// Samples at the sampling instants: a dot of `radius` at each, or, once the
// dots would run into each other, a polyline through them.
void paint_digital_samples(cairo_t *cr, const std::vector<plot_point> &points, double radius);

// The z-plane on an area of `width` by `height` pixels: the unit circle, the
// axes, each section's poles (crosses) and zeros (rings), the sampling
// frequency; and, when the poles crowd into a small part of the circle (a
// design far below fs/2), a magnified view of them.
void paint_z_plane(cairo_t *cr, double width, double height, const digital_cascade &c);

// What the plots draw, from the cascade: |H| at `points` + 1 frequencies from
// 0 to the lower of f_end and fs/2; the step response at the sampling
// instants up to t_end, divided by its largest magnitude as the analog step
// response is. Of more than max_drawn_samples instants every k-th is drawn,
// and past max_run_samples the span is cut short.
constexpr std::size_t max_drawn_samples = 20000;
constexpr std::size_t max_run_samples = 1000000;
struct frequency_point {
    double f, gain;
};
std::vector<frequency_point> digital_magnitude_curve(const digital_cascade &c, double f_end, int points);
struct time_point {
    double t, value;
};
std::vector<time_point> digital_step_samples(const digital_cascade &c, double t_end);

#endif
