#ifndef TARNWICK_PLOT_TEST_SUPPORT_H
#define TARNWICK_PLOT_TEST_SUPPORT_H

// The painters' tests: plots on image surfaces, no display.

#include <cairo.h>

#include <string>

#include "cli/Design_command.h"
#include "engine/Step_exact_file.h"
#include "plots/Plots.h"

std::string read_file(const std::string &path);
int count_lines(const std::string &path);

// Pixels of an image surface, 0..255 per channel.
struct pixel {
    int r, g, b;
};
pixel pixel_at(cairo_surface_t *s, int x, int y);
// Some pixel of the area_px square within r of (x, y) (pixels) passes the test.
bool near(cairo_surface_t *s, double x, double y, int r, bool (*ok)(pixel));

// The views' responses for design f, as the views compute them when they
// come into the window, and options that paint with them.
view_caches views_of(const TFilter &f);
plot_options with_views(const view_caches &v, plot_options o = {});

// The area a plot is laid out for in these tests, and the one mapping from
// user units to its pixels: one pixel of offset, 75 pixels to the unit.
constexpr int area_px = 750;
inline double px(double user) { return 1 + 75 * user; }

#endif
