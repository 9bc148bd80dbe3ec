// The log-frequency view: the record's magnitude, unwrapped phase and group
// delay of the cascade, in three panels over one logarithmic axis.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plots/Digital_plots.h"
#include "digital/Digital_response.h"
#include "io/Engineering_format.h"
#include "plots/Mask_shading.h"
#include "plots/Plot_frame.h"
#include "plots/Plots.h"
#include "io/Number_format.h"

using namespace plot;

namespace {

constexpr rgb grid_ink{0.2, 0.2, 0.3}, label_ink{0.7, 0.7, 0.85};
constexpr style log_style{black, curve_ink, false, false, 0.2, grid_ink, label_ink};

// Panels as fractions of the area's height, below the read-out lines and
// above the frequency labels.
struct panel {
    double top, bottom;
};
constexpr panel magnitude_panel{0.17, 0.57}, phase_panel{0.61, 0.77}, delay_panel{0.81, 0.94};
// With the circuit's output noise density below the delay.
constexpr panel magnitude_beside_noise{0.17, 0.48}, phase_beside_noise{0.52, 0.63},
    delay_beside_noise{0.67, 0.78}, noise_panel{0.82, 0.94};
constexpr const char *density_unit = "V/\u221aHz";

struct range {
    double low, high;
};

range extent(const double *v, double pad, double floor_at) {
    double lo = *std::min_element(v, v + grid_points), hi = *std::max_element(v, v + grid_points);
    lo = std::max(lo, floor_at);
    if (hi - lo < 1e-9 * std::max(1.0, std::fabs(hi))) {
        lo -= 1;
        hi += 1;
    }
    double margin = pad * (hi - lo);
    return {lo - margin, hi + margin};
}

struct panel_map {
    double y_top, y_bottom;
    range values;
    double y(double v) const {
        double c = std::clamp(v, values.low, values.high);
        return y_bottom - (c - values.low) / (values.high - values.low) * (y_bottom - y_top);
    }
};

panel_map map_panel(const frame &f, panel p, range r) {
    double h = f.clip_y2 - f.clip_y1;
    return {f.clip_y1 + p.top * h, f.clip_y1 + p.bottom * h, r};
}

void panel_scale(cairo_t *cr, layout &l, const frame &f, const panel_map &m, const char *unit, bool engineering_labels,
                 int ticks) {
    std::vector<double> values = linear_ticks(m.values.low, m.values.high, ticks), ys;
    for (double v : values) ys.push_back(m.y(v));
    horizontal_grid(cr, log_style, f, ys, f.left);
    for (size_t i = 0; i < values.size(); i++) {
        std::string text = engineering_labels ? tick_label(values[i], unit) : general_digits(values[i], 4) + unit;
        place_line_label(l, text, f.left + side_label_gap, ys[i]);
    }
}

void curve(cairo_t *cr, const frame &f, const panel_map &m, const double *v) {
    grid_curve(cr, f, v, [&](double value) { return m.y(value); });
}


}  // namespace

plot_layout DrawBodeLog(cairo_t *cr, plot_size area, const TFilter &d, cursor_position at, const plot_options &options) {
    c_numbers numbers;
    frame f = set_up(cr, log_style, area);
    layout l(cr, f);
    const log_response &r = d.log_view;
    if (r.design.db.size() != grid_points) return {};
    const log_series &own = r.design;
    const log_span span = log_span_of(d);
    std::vector<std::pair<rgb, log_series>> more(options.more_systems.size());
    for (size_t i = 0; i < more.size(); i++) {
        more[i].first = options.more_systems[i].ink;
        more[i].second = log_series_of(options.more_systems[i].system, span, d.fclass);
    }

    // The noise of the circuit as built, on the view's grid.
    const std::vector<double> *noise = d.built_count > 0 && d.built_noise.asked &&
                                               d.built_noise_figures.density.size() == grid_points
                                           ? &d.built_noise_figures.density
                                           : nullptr;
    range db = extent(own.db.data(), 0, -200);
    db.high = std::max(10.0, std::ceil(db.high / 10) * 10 + 10);
    db.low = std::min(-60.0, std::floor(db.low / 20) * 20);
    panel_map mag = map_panel(f, noise ? magnitude_beside_noise : magnitude_panel, db);
    panel_map phase = map_panel(f, noise ? phase_beside_noise : phase_panel, extent(own.degrees.data(), 0.08, -1e9));
    range delays = extent(own.delay.data(), 0.08, -1e300);
    delays.low = std::min(delays.low, 0.0);
    panel_map delay = map_panel(f, noise ? delay_beside_noise : delay_panel, delays);
    range densities{0, 1};
    if (noise) {
        densities = extent(noise->data(), 0.08, 0);
        densities.low = 0;
    }
    const panel_map density = map_panel(f, noise_panel, densities);

    int i = static_cast<int>(at);
    double fc = log_frequency(span, at);
    std::string first = "f = " + engineering(fc, "Hz") + ": gain = " + db_text(own.db[i]);
    if (!r.built_db.empty()) first += ", as built " + db_text(r.built_db[i]);
    if (!r.digital_hz.empty() && fc <= d.digital.samplingfreq / 2)
        first += ", digital " + db_text(log_view_decibels(digital_magnitude(d.digital, fc)));
    std::string second = "phase = " + fixed_decimals(unsigned_zero(own.degrees[i], 0.05), 1) + "\u00b0, delay = " + engineering(own.delay[i], "s");
    if (noise) second += ", noise = " + engineering((*noise)[i], density_unit);
    cairo_set_font_size(cr, readout_font_size);
    l.add(plot_mark::readout, l.text_box(f.left, readout_y(f), first), first);
    l.add(plot_mark::readout, l.text_box(f.left, readout_y(f) + second_line_gap, second), second);
    const std::vector<std::string> verdict = mask_readouts(d);
    for (std::size_t k = 0; k < verdict.size(); k++)
        l.add(plot_mark::readout, l.text_box(f.left, readout_y(f) + (k + 2) * second_line_gap, verdict[k]), verdict[k]);

    cairo_set_font_size(cr, label_font_size);
    auto x_of = [&](double hz) { return f.left + f.width * std::log(hz / span.low) / std::log(span.high / span.low); };
    std::vector<double> decades = decade_ticks(span.low, span.high * 0.999), xs, minor;
    for (double hz : decades) xs.push_back(x_of(hz));
    for (double decade = std::pow(10.0, std::floor(std::log10(span.low))); decade < span.high; decade *= 10)
        for (int k = 2; k <= 9; k++)
            if (decade * k > span.low && decade * k < span.high) minor.push_back(x_of(decade * k));
    if (options.scales) {
        style faint = log_style;
        faint.grid = {0.12, 0.12, 0.18};
        faint.labels = faint.grid;
        // Across the panels only: the read-out lines and the labels stay clear.
        std::vector<y_span> panels{{mag.y_top, mag.y_bottom}, {phase.y_top, phase.y_bottom},
                                   {delay.y_top, delay.y_bottom}};
        if (noise) panels.push_back({density.y_top, density.y_bottom});
        vertical_grid(cr, faint, f, minor, panels);
        vertical_grid(cr, log_style, f, xs, panels);
        for (size_t k = 0; k < decades.size(); k++)
            place_centred(l, plot_mark::tick_label, tick_label(decades[k], "Hz"), xs[k], f.clip_y2 - bottom_label_lift);
        panel_scale(cr, l, f, mag, "dB", true, 5);
        panel_scale(cr, l, f, phase, "\u00b0", false, 3);
        panel_scale(cr, l, f, delay, "s", true, 3);
        if (noise) panel_scale(cr, l, f, density, density_unit, true, 3);
        cairo_save(cr);
        set_ink(cr, label_ink);
        draw_labels(cr, l, plot_mark::tick_label);
        cairo_restore(cr);
    }

    {
        const double peak = *std::max_element(own.db.begin(), own.db.end());
        shade_mask(
            cr, d, [&](double hz) { return hz > 0 ? f.left + f.width * std::log(std::min(hz, 1e300) / span.low) / std::log(span.high / span.low) : f.left - 1; },
            [&](double db) { return mag.y(std::isfinite(db) ? peak + db : db); }, f.left, f.clip_x2, mag.y_top, mag.y_bottom);
    }
    set_ink(cr, curve_ink);
    line(cr, f.left, f.clip_y1, f.left, f.clip_y2);
    line(cr, f.left, mag.y(0), f.clip_x2, mag.y(0));
    cairo_stroke(cr);
    auto draw_series = [&](const log_series &s) {
        curve(cr, f, mag, s.db.data());
        curve(cr, f, phase, s.degrees.data());
        curve(cr, f, delay, s.delay.data());
    };
    draw_series(own);
    if (!r.digital_hz.empty()) {
        std::vector<plot_point> points;
        for (std::size_t k = 0; k < r.digital_hz.size(); k++) points.push_back({x_of(r.digital_hz[k]), mag.y(r.digital_db[k])});
        paint_digital_curve(cr, points, line_width);
        const double nyquist = d.digital.samplingfreq / 2, half = 0.05 * f.height;
        if (nyquist <= span.high)
            paint_digital_curve(cr, {{x_of(nyquist), mag.y(0) - half}, {x_of(nyquist), mag.y(0) + half}}, line_width);
    }
    if (!r.built_db.empty() && d.mc_envelope.low.size() == grid_points) {
        // The Monte Carlo spread about the circuit as built: min-max faint, 5-95 % stronger.
        const monte_carlo_envelope &e = d.mc_envelope;
        auto band = [&](const std::vector<double> &lo, const std::vector<double> &hi, double alpha) {
            cairo_save(cr);
            cairo_rectangle(cr, f.left, mag.y_top, f.clip_x2 - f.left, mag.y_bottom - mag.y_top);
            cairo_clip(cr);
            cairo_set_source_rgba(cr, built_ink.r, built_ink.g, built_ink.b, alpha);
            for (int k = 0; k < grid_points; k++) {
                const double x = f.left + k * f.width / 1000;
                const double y = mag.y(r.built_db[k] + hi[k]);
                if (k == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            for (int k = grid_points - 1; k >= 0; k--)
                cairo_line_to(cr, f.left + k * f.width / 1000, mag.y(r.built_db[k] + lo[k]));
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_restore(cr);
        };
        band(e.low, e.high, 0.25);
        band(e.p5, e.p95, 0.45);
    }
    if (!r.built_db.empty() || noise) {
        cairo_save(cr);
        set_ink(cr, built_ink);
        if (!r.built_db.empty()) curve(cr, f, mag, r.built_db.data());
        if (noise) curve(cr, f, density, noise->data());
        cairo_restore(cr);
    }
    for (const auto &m : more) {
        cairo_save(cr);
        set_ink(cr, m.first);
        draw_series(m.second);
        cairo_restore(cr);
    }

    set_ink(cr, bode_cursor_ink);
    double xc = f.left + at * f.width / 1000;
    cairo_save(cr);
    cairo_set_line_width(cr, line_width / 2);
    line(cr, xc, mag.y_top, xc, noise ? density.y_bottom : delay.y_bottom);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (const panel_map *m : {&mag, &phase, &delay}) {
        const double *v = (m == &mag ? own.db : m == &phase ? own.degrees : own.delay).data();
        line(cr, xc - 0.02 * f.width, m->y(v[i]), xc + 0.02 * f.width, m->y(v[i]));
    }
    if (noise) line(cr, xc - 0.02 * f.width, density.y((*noise)[i]), xc + 0.02 * f.width, density.y((*noise)[i]));
    cairo_stroke(cr);
    cairo_set_font_size(cr, readout_font_size);
    show_text_at(cr, f.left, readout_y(f), first.c_str());
    show_text_at(cr, f.left, readout_y(f) + second_line_gap, second.c_str());
    for (std::size_t k = 0; k < verdict.size(); k++)
        show_text_at(cr, f.left, readout_y(f) + (k + 2) * second_line_gap, verdict[k].c_str());
    return l.items();
}
