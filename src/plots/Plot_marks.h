#ifndef TARNWICK_PLOT_MARKS_H
#define TARNWICK_PLOT_MARKS_H

// What the plots share beyond their frames: the cursor, the scales along
// the edges and the read-out lines.

#include <string>
#include <vector>

#include <cairo.h>

#include "plots/Plot_frame.h"
#include "plots/Plots.h"

namespace plot {

constexpr rgb dark_grid{0.2, 0.2, 0.3}, dark_labels{0.7, 0.7, 0.85};
constexpr int linear_tick_count = 5;

// The slider's cursor; vertical bar from yc - half to yc + half.
void cursor_cross(cairo_t *cr, const frame &f, double xc, double yc, double half);
int cursor_index(cursor_position at);
double cursor_x(const frame &f, cursor_position at);

// Grid, ticks and labels along the bottom edge for values at user x, and
// along the left edge for labels at user y.
void bottom_scale(cairo_t *cr, layout &l, const style &s, const std::vector<double> &values,
                  const std::vector<double> &xs, const char *unit);
void left_scale(cairo_t *cr, layout &l, const style &s, const std::vector<std::string> &labels,
                const std::vector<double> &ys, double axis_x);
void draw_scale_labels(cairo_t *cr, const layout &l, const style &s);

// The read-out lines go into the layout before the scales, which keep clear
// of them; the first is drawn where and when the plot always drew it, the
// further ones with the scales, under what the plot always drew.
void add_readouts(cairo_t *cr, layout &l, const frame &f, const std::string &first, const std::vector<std::string> &further);
void draw_further_readouts(cairo_t *cr, const frame &f, rgb ink, const std::vector<std::string> &further);

}  // namespace plot

#endif
