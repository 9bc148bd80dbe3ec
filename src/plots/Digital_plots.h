#ifndef TARNWICK_DIGITAL_PLOTS_H
#define TARNWICK_DIGITAL_PLOTS_H

#include <cairo.h>

#include <vector>

#include "engine/Plot_views.h"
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
// axes, the sections' poles (crosses) and zeros (rings), the sampling
// frequency; and, when the poles crowd into a small part of the circle (a
// design far below fs/2), a magnified view of them.
void paint_z_plane(cairo_t *cr, double width, double height, const digital_curves &roots, double samplingfreq);

#endif
