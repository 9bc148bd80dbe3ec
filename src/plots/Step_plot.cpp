/*
 * Draws the step response against time, from either the record's simulated samples or the
 * closed-form ones. Both entry points hand draw_step_values an array on the record's time grid and
 * say whether it is normalised. That painter picks a zero line and scale for the filter class,
 * places the read-outs and scales, strokes the curves, and ends with the cursor and its text.
 * Curves, ticks and cursor share one mapping, y = yy - g * value * height, so a change to it must
 * be made for all of them.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Step_figures.h"
#include "io/Engineering_format.h"
#include "plots/Digital_plots.h"
#include "plots/Plot_frame.h"
#include "plots/Plot_marks.h"
#include "plots/Plots.h"
#include "io/Number_format.h"

using namespace plot;

namespace {

constexpr style step_style{black, curve_ink, true, false, 0.2, dark_grid, dark_labels};

struct step_layout {
    double yy, g;    // zero line, fraction of the height per unit of response
};

// The zero line is a blend of the clip edges: a high-pass has it 0.6 of the way from clip_y1 to
// clip_y2, a band-pass half way, since their responses swing below zero. The other classes have it
// at 0.8. With g = 0.6 a value of 1 is drawn 0.6 of the frame's height above it.
step_layout step_layout_for(const frame &f, filter_class fclass) {
    switch (fclass) {
    case Highpass: return {0.4 * f.clip_y1 + 0.6 * f.clip_y2, 0.5};
    case Bandpass: return {0.5 * f.clip_y1 + 0.5 * f.clip_y2, 0.4};
    default: return {0.2 * f.clip_y1 + 0.8 * f.clip_y2, 0.6};
    }
}

// The samples carry their own times, so they are placed by p.t against tmax and not by index as
// the grid curves are.
void draw_digital_step(cairo_t *cr, const frame &f, const step_layout &s, const TFilter &d,
                       const digital_curves &digital) {
    std::vector<plot_point> points;
    for (const time_point &p : digital.step)
        points.push_back({f.left + p.t * f.width / d.tmax, s.yy - s.g * p.value * f.height});
    paint_digital_samples(cr, points, 2 * line_width);
}

void step_scales(cairo_t *cr, layout &l, const frame &f, const step_layout &s, double tmax) {
    // The axis runs on to the clip edge, so the last time offered for ticks is tmax scaled by
    // (clip_x2 - left) / width, not tmax itself.
    std::vector<double> ts = linear_ticks(0, (f.clip_x2 - f.left) / f.width * tmax, linear_tick_count), xs;
    for (double t : ts) xs.push_back(f.left + t / tmax * f.width);
    bottom_scale(cr, l, step_style, ts, xs, "s");

    // The curve's mapping solved for the value: v = (yy - y) / (g * height). The edge clip_y2 lies
    // below the zero line, so it gives the negative lower limit, and clip_y1 the upper one.
    std::vector<double> vs = linear_ticks((s.yy - f.clip_y2) / (s.g * f.height), (s.yy - f.clip_y1) / (s.g * f.height), 6), ys;
    std::vector<std::string> labels;
    for (double v : vs) {
        ys.push_back(s.yy - s.g * v * f.height);
        labels.push_back(general_digits(v, 3));
    }
    left_scale(cr, l, step_style, labels, ys, f.left);
}

constexpr const char *normalised_caption = "normalised to the peak";

// The true response's value at t, and its figures: the overshoot (a
// band-pass: its peak) and the settling time.
std::vector<std::string> true_step_lines(const TFilter &d, const step_figures &s, double t, double value) {
    // Stays empty when no figure is finite; the second line returned is then an empty string.
    std::string figures;
    if (d.fclass == Bandpass) {
        if (std::isfinite(s.peak)) figures = "peak " + general_digits(s.peak, 4) + " at " + engineering(s.peak_time, "s");
    } else if (std::isfinite(s.overshoot)) {
        // The overshoot is a fraction: 0.043 becomes 4.3 percent.
        figures = "overshoot " + general_digits(100 * s.overshoot, 3) + " %";
    }
    if (std::isfinite(s.settling_time))
        figures += (figures.empty() ? "" : ", ") + std::string("1 % settling ") + engineering(s.settling_time, "s");
    return {"t = " + engineering(t, "s") + ", f(t) = " + general_digits(value, 4), figures};
}

// `values` on the record's time grid; the simulated ones are divided by
// their peak, which the axis says, the true ones are drawn to fit: their
// largest magnitude where the simulated peak lies.
plot_layout draw_step_values(cairo_t *cr, plot_size area, const TFilter &d, cursor_position at,
                             const double *values, bool normalised, const plot_options &options) {
    c_numbers numbers;
    frame f = set_up(cr, step_style, area);
    step_layout s = step_layout_for(f, d.fclass);
    // Copied before s.g is rescaled below, so the digital samples keep the class's own g.
    const step_layout digital = s;    // the digital samples are divided by their peak
    if (!normalised) {
        // With a largest magnitude of 1.25 and g = 0.6, g becomes 0.48, and the peak is drawn at
        // 1.25 * 0.48 = 0.6 of the height, where a normalised peak of 1 lies. All-zero values keep
        // g as it is and avoid a division by zero; so does an infinite one.
        double largest = 0;
        for (int i = 0; i < grid_points; i++) largest = std::max(largest, std::fabs(values[i]));
        if (largest > 0 && std::isfinite(largest)) s.g /= largest;
    }
    layout l(cr, f);
    // The value comes from a whole sample, the time from the unrounded slider: position 500 with a
    // tmax of 2 s reads t = 1 s.
    double v = values[cursor_index(at)], t = at * d.tmax / 1000;
    char text[96];
    std::snprintf(text, sizeof text, "t=%0.3f: f(t)=%0.3f", t, v);
    if (options.scales) {
        // The true value at the cursor's sample, as the first line reads it.
        const step_truth &truth = caches_of(options).step;
        const std::vector<std::string> further = truth.values.size() == grid_points
                                                     ? true_step_lines(d, truth.figures, t, truth.values[cursor_index(at)])
                                                     : std::vector<std::string>{};
        add_readouts(cr, l, f, text, further);
        cairo_save(cr);
        cairo_set_font_size(cr, label_font_size);
        if (normalised) {
            // Starting at clip_x2 - 0.04 - w, the caption ends 0.04 short of the edge at either
            // height offered.
            const double w = l.text_width(normalised_caption), right = f.clip_x2 - 0.04 - w;
            l.place(plot_mark::caption, normalised_caption,
                    {{right, f.clip_y1 + 0.2}, {right, readout_y(f) + 3 * second_line_gap}});
        }
        step_scales(cr, l, f, s, d.tmax);
        cairo_restore(cr);
        draw_scale_labels(cr, l, step_style);
        draw_further_readouts(cr, f, white, further);
    }

    line(cr, f.left, f.clip_y1, f.left, f.clip_y2);
    line(cr, f.left, s.yy, f.clip_x2, s.yy);
    cairo_stroke(cr);

    // Used for the design's own curve and the further ones, which therefore share the scale found
    // for `values` and may rise above it.
    auto curve = [&](const double *y) {
        grid_curve(cr, f, y, [&](double v) { return s.yy - s.g * v * f.height; });
    };
    curve(values);
    if (d.digital.count > 0) draw_digital_step(cr, f, digital, d, caches_of(options).digital);
    // The save and restore keep each curve's ink from reaching the next one or the cursor cross.
    // Only a pointer is passed on, so every curve must hold grid_points values.
    for (const sampled_curve &c : options.more_steps) {
        cairo_save(cr);
        set_ink(cr, c.ink);
        curve(c.values.data());
        cairo_restore(cr);
    }

    cursor_cross(cr, f, cursor_x(f, at), s.yy - s.g * v * f.height, 0.05 * f.height);
    cairo_stroke(cr);

    cairo_set_font_size(cr, readout_font_size);
    set_ink(cr, white);
    show_text_at(cr, f.left, readout_y(f), text);
    cairo_stroke(cr);
    return l.items();
}

}  // namespace

plot_layout DrawStep(cairo_t *cr, plot_size area, const TFilter &d, cursor_position at, const plot_options &options) {
    return draw_step_values(cr, area, d, at, d.step_resp, true, options);
}

plot_layout DrawStepExact(cairo_t *cr, plot_size area, const TFilter &d, cursor_position at, const plot_options &options) {
    // Static, so the pointer handed to the painter stays valid. The painter reads by index up to
    // grid_points, hence the exact size test: any other size draws this flat line on the zero
    // line.
    static const std::vector<double> flat(grid_points, 0.0);    // before the view's values are computed
    const step_truth &truth = caches_of(options).step;
    const std::vector<double> &values = truth.values.size() == grid_points ? truth.values : flat;
    return draw_step_values(cr, area, d, at, values.data(), false, options);
}

