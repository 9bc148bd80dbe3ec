#ifndef TARNWICK_PLOTS_H
#define TARNWICK_PLOTS_H

// The plots of a design, painted on any cairo context: a window's, an image,
// an SVG or a PDF surface. They read the record and never change it.

#include <cairo.h>

#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "engine/Log_response.h"
#include "engine/Monte_carlo_envelope.h"
#include "engine/Plot_views.h"
#include "engine/Step_truth.h"

// What the graphics window shows.
enum class view { none, poles, step, bode, bode_log, step_exact, z_plane };

// The size of the area a plot is laid out for, in the context's units.
struct plot_size {
    double width, height;
};

// The slider's value, 0 to 990: a thousandth of the horizontal axis per unit,
// and truncated, the index into the response arrays.
using cursor_position = double;

struct rgb {
    double r, g, b;
};

// A further response drawn over the design's own, in its own ink: sampled on
// the record's grids for the linear Bode and step plots, or on the log view's
// (log_series_of over log_span_of) for the log-frequency view.
struct sampled_curve {
    rgb ink;
    std::vector<double> values;    // grid_points values
};
struct series_curve {
    rgb ink;
    log_series series;
};

// What the views compute from the record when they come into view, kept by
// their owner (the graphics window, a plot command) for all their redraws
// until a design replaces them: the log-frequency view's responses, the true
// step response, the linear Bode view's design at its true gain, the digital
// filter's curves and roots, and the last Monte Carlo run's spread over the
// log view's grid.
struct view_caches {
    log_response log;
    step_truth step;
    bode_curves bode;
    digital_curves digital = {};
    monte_carlo_envelope spread = {};
};

struct plot_options {
    bool scales = true;    // ticks, labels, grid and the second read-out line
    std::vector<sampled_curve> more_gains, more_steps;
    std::vector<series_curve> more_series;
    // The views' computed responses; without them the log view and the
    // exact step plot show only their background, and no digital curve is drawn.
    const view_caches *caches = nullptr;
};

// The caches of `options`, or empty ones.
inline const view_caches &caches_of(const plot_options &options) {
    static const view_caches none{};
    return options.caches ? *options.caches : none;
}

// Where a painter put what must stay readable, in the context's device units.
enum class plot_mark { tick_label, readout, pole_label, cross, stage_row, zero_count, caption, zero_label };
struct plot_box {
    double x0, y0, x1, y1;
};
struct plot_item {
    plot_mark kind;
    plot_box box;
    std::string text;
};
using plot_layout = std::vector<plot_item>;

// One signature for every painter; the pole plot has no cursor.
plot_layout Draw_poles(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor,
                       const plot_options &options = {});
plot_layout DrawStep(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor,
                     const plot_options &options = {});
plot_layout DrawBode(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor,
                     const plot_options &options = {});
// Magnitude in dB, unwrapped phase and group delay on a logarithmic frequency
// axis: the record's log_view, which log_view_calc computes; without it only
// the background.
plot_layout DrawBodeLog(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor,
                        const plot_options &options = {});
// The step plot of the closed-form step response.
plot_layout DrawStepExact(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor,
                          const plot_options &options = {});

// The digital filter's poles and zeros (a design the Discrete circuit has
// synthesised; nothing else has them).
void Draw_z_plane(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor,
                  const plot_options &options = {});

// The painter of a view; view::none paints nothing.
plot_layout paint(view v, cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor,
                  const plot_options &options = {});

// The pole plot's scale: 4/3 of the largest of 0, every -Re(pole) and every Im(pole).
double scale(const TFilter &f);

#endif
