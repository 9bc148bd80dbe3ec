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

// The range of a curve, widened by `pad` of its height at both ends: 0 to 100 with 0.08 gives -8
// to 108. Reads exactly grid_points values, so `v` must hold that many.
range extent(const double *v, double pad, double floor_at) {
    double lo = *std::min_element(v, v + grid_points), hi = *std::max_element(v, v + grid_points);
    // Raises only the low end, so that a deep notch, even one of minus infinity, does not flatten
    // the rest of the curve.
    lo = std::max(lo, floor_at);
    // A flat curve would leave panel_map::y dividing by zero; one at 0 gets the range -1 to 1
    // before the margin.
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
    // Values outside the range run along the panel's edge instead of into the next panel. With a
    // panel from y 2 to 6 and values from -60 to 20, 0 dB falls at 6 - 60/80 * 4 = 3.
    double y(double v) const {
        double c = std::clamp(v, values.low, values.high);
        return y_bottom - (c - values.low) / (values.high - values.low) * (y_bottom - y_top);
    }
};

// The fractions count down from the area's top: over a clip from 0 to 10, magnitude_panel runs
// from 1.7 to 5.7.
panel_map map_panel(const frame &f, panel p, range r) {
    double h = f.clip_y2 - f.clip_y1;
    return {f.clip_y1 + p.top * h, f.clip_y1 + p.bottom * h, r};
}

// Draws the grid at once but only reserves the labels in the layout; log_scales draws them after
// every panel's grid. A label that finds no room is left out.
void panel_scale(cairo_t *cr, layout &l, const frame &f, const panel_map &m, const char *unit, bool engineering_labels,
                 int ticks) {
    // `ys` keeps the order of `values`, so that one index serves both in the label loop.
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

// The panels' maps, the noise density's among them when the circuit as
// built has one on the view's grid.
struct log_panels {
    // Points into the TFilter's own vector, so the panels must not outlive it. Null means no noise
    // panel, and `density` is then not drawn.
    const std::vector<double> *noise;
    panel_map mag, phase, delay, density;
};

log_panels panels_of(const frame &f, const TFilter &d, const log_series &own) {
    // The size is tested because the range, the curve and the cursor read the density by grid
    // index.
    const std::vector<double> *noise = d.built_count > 0 && d.built_noise.asked &&
                                               d.built_noise_figures.density.size() == grid_points
                                           ? &d.built_noise_figures.density
                                           : nullptr;
    range db = extent(own.db.data(), 0, -200);
    // At least one step of 10 dB stays free above the peak, and the top is never below 10: a peak
    // of 3 dB gives 20, one of -5 dB gives 10.
    db.high = std::max(10.0, std::ceil(db.high / 10) * 10 + 10);
    // The bottom goes down in steps of 20 dB and is never above -60: a minimum of -75 gives -80,
    // one of -30 still gives -60.
    db.low = std::min(-60.0, std::floor(db.low / 20) * 20);
    panel_map mag = map_panel(f, noise ? magnitude_beside_noise : magnitude_panel, db);
    // The floor lies so far down that in practice it leaves the phase alone, as does the delay's
    // below.
    panel_map phase = map_panel(f, noise ? phase_beside_noise : phase_panel, extent(own.degrees.data(), 0.08, -1e9));
    range delays = extent(own.delay.data(), 0.08, -1e300);
    // Zero delay stays in the panel, and negative delays extend it downwards.
    delays.low = std::min(delays.low, 0.0);
    panel_map delay = map_panel(f, noise ? delay_beside_noise : delay_panel, delays);
    // Stands in when there is no noise, so that the map below is still built from a range of
    // nonzero height.
    range densities{0, 1};
    if (noise) {
        densities = extent(noise->data(), 0.08, 0);
        // Set after the margin was added, so that the density's axis starts exactly at zero.
        densities.low = 0;
    }
    return {noise, mag, phase, delay, map_panel(f, noise_panel, densities)};
}

// x of a frequency on the logarithmic axis.
struct log_axis {
    double left, width;
    log_span span;
    // Equal ratios take equal widths: on a span from 10 to 1000 Hz, 100 Hz falls halfway. The
    // frequency must be above zero for the logarithm.
    double x(double hz) const { return left + width * std::log(hz / span.low) / std::log(span.high / span.low); }
};

// The values at the cursor: gains, then phase and delay (and noise), then
// the specification's verdict.
std::vector<std::string> readout_lines(const TFilter &d, const log_response &r, const log_panels &p,
                                       cursor_position at) {
    const log_series &own = r.design;
    // The cursor position is also the index into the series, so it must lie from 0 to grid_points
    // - 1.
    const int i = static_cast<int>(at);
    const double fc = log_frequency(r.span, at);
    std::string first = "f = " + engineering(fc, "Hz") + ": gain = " + db_text(own.db[i]);
    if (!r.built_db.empty()) first += ", as built " + db_text(r.built_db[i]);
    // The digital gain is worked out at the cursor's own frequency, since the digital curve's
    // points have frequencies of their own and do not share the grid index. Above half the
    // sampling frequency it is left out.
    if (!r.digital_hz.empty() && fc <= d.digital.samplingfreq / 2)
        first += ", digital " + db_text(log_view_decibels(digital_magnitude(d.digital, fc)));
    // 0.05 is half of the one decimal printed: a phase nearer zero than that would round to 0.0,
    // with a minus sign if it was negative.
    std::string second = "phase = " + fixed_decimals(unsigned_zero(own.degrees[i], 0.05), 1) + "\u00b0, delay = " + engineering(own.delay[i], "s");
    if (p.noise) second += ", noise = " + engineering((*p.noise)[i], density_unit);
    // The cursor's two lines come first and the verdict's after them; readout_baselines relies on
    // that order.
    std::vector<std::string> lines{first, second};
    for (const std::string &v : mask_readouts(d)) lines.push_back(v);
    return lines;
}

double readout_line_y(const frame &f, std::size_t k) { return readout_y(f) + k * second_line_gap; }

// The read-out lines' baselines: the verdict's below the cursor's two where
// they stay clear of the magnitude panel; else above them, or the whole
// block from the area's top edge down, whichever first keeps every line
// between the top edge and the panel.
std::vector<double> readout_baselines(const layout &l, const frame &f, const panel_map &mag,
                                      const std::vector<std::string> &lines) {
    // The subtraction is unsigned, so there must be at least two lines, which readout_lines
    // provides.
    const std::size_t n = lines.size(), verdicts = n - 2;
    // A box without size, used only to turn a y into the device units that text_box answers in.
    const double top = l.user_box(f.left, f.clip_y1, f.left, f.clip_y1).y0;
    const double panel = l.user_box(f.left, mag.y_top, f.left, mag.y_top).y0;
    // Whether every line's box lies between the area's top edge and the magnitude panel.
    const auto fits = [&](const std::vector<double> &ys) {
        for (std::size_t k = 0; k < n; k++) {
            const plot_box b = l.text_box(f.left, ys[k], lines[k]);
            if (b.y0 < top || b.y1 > panel) return false;
        }
        return true;
    };
    std::vector<double> below(n), above(n), from_top(n);
    double ascent = 0;
    // The tallest line sets the first baseline of the block that starts at the top edge, whichever
    // line ends up there.
    for (const std::string &line : lines) ascent = std::max(ascent, l.text_ascent(line));
    for (std::size_t k = 0; k < n; k++) {
        // Placed above, the verdict is read first.
        const std::size_t row = k < 2 ? verdicts + k : k - 2;
        below[k] = readout_line_y(f, k);
        // The cursor's lines keep their place, and the verdict's go above them: of four lines, the
        // third sits two gaps above readout_y and the fourth one gap above.
        above[k] = k < 2 ? below[k] : readout_y(f) - (n - k) * second_line_gap;
        // Here the whole block moves: four lines, two of them the verdict's, take rows 2, 3, 0 and
        // 1.
        from_top[k] = f.clip_y1 + label_rise + ascent + row * second_line_gap;
    }
    if (verdicts == 0 || fits(below)) return below;
    if (fits(above)) return above;
    if (fits(from_top)) return from_top;
    // Where nothing fits, the usual place is used even though the lines then run into the panel.
    return below;
}

// The decades labelled along the bottom edge and the grid across the
// panels only: the read-out lines and the labels stay clear.
void log_scales(cairo_t *cr, layout &l, const frame &f, const log_panels &p, const log_axis &axis) {
    const log_span &span = axis.span;
    // Lowering the upper limit a little leaves out a decade that falls exactly on the right edge.
    std::vector<double> decades = decade_ticks(span.low, span.high * 0.999), xs, minor;
    for (double hz : decades) xs.push_back(axis.x(hz));
    // Starts at the decade at or below the low end: from 30 Hz it starts at 10, and the test
    // inside drops 20 and 30 and keeps 40 to 90.
    for (double decade = std::pow(10.0, std::floor(std::log10(span.low))); decade < span.high; decade *= 10)
        for (int k = 2; k <= 9; k++)
            if (decade * k > span.low && decade * k < span.high) minor.push_back(axis.x(decade * k));
    style faint = log_style;
    faint.grid = {0.12, 0.12, 0.18};
    // vertical_grid draws its ticks at the bottom edge in the label ink, so the minor ones have to
    // be made faint here too.
    faint.labels = faint.grid;
    std::vector<y_span> panels{{p.mag.y_top, p.mag.y_bottom}, {p.phase.y_top, p.phase.y_bottom},
                               {p.delay.y_top, p.delay.y_bottom}};
    if (p.noise) panels.push_back({p.density.y_top, p.density.y_bottom});
    // The minor lines go first, so that the decades' stronger ones lie over them.
    vertical_grid(cr, faint, f, minor, panels);
    vertical_grid(cr, log_style, f, xs, panels);
    // These labels are placed before the panels' own, which therefore give way where the two would
    // collide.
    for (size_t k = 0; k < decades.size(); k++)
        place_centred(l, plot_mark::tick_label, tick_label(decades[k], "Hz"), xs[k], f.clip_y2 - bottom_label_lift);
    panel_scale(cr, l, f, p.mag, "dB", true, 5);
    panel_scale(cr, l, f, p.phase, "\u00b0", false, 3);
    panel_scale(cr, l, f, p.delay, "s", true, 3);
    if (p.noise) panel_scale(cr, l, f, p.density, density_unit, true, 3);
    cairo_save(cr);
    set_ink(cr, label_ink);
    draw_labels(cr, l, plot_mark::tick_label);
    cairo_restore(cr);
}

// Sets no ink, so that the caller's colour applies to all three curves.
void draw_series(cairo_t *cr, const frame &f, const log_panels &p, const log_series &s) {
    curve(cr, f, p.mag, s.db.data());
    curve(cr, f, p.phase, s.degrees.data());
    curve(cr, f, p.delay, s.delay.data());
}

// The digital filter's magnitude up to fs/2, and a mark at fs/2 when the
// axis reaches it.
void draw_digital(cairo_t *cr, const frame &f, const panel_map &mag, const log_axis &axis, const TFilter &d,
                  const log_response &r) {
    std::vector<plot_point> points;
    for (std::size_t k = 0; k < r.digital_hz.size(); k++) points.push_back({axis.x(r.digital_hz[k]), mag.y(r.digital_db[k])});
    paint_digital_curve(cr, points, line_width);
    // The mark is centred on 0 dB and a tenth of the frame's height long.
    const double nyquist = d.digital.samplingfreq / 2, half = 0.05 * f.height;
    if (nyquist <= axis.span.high)
        paint_digital_curve(cr, {{axis.x(nyquist), mag.y(0) - half}, {axis.x(nyquist), mag.y(0) + half}}, line_width);
}

// The Monte Carlo spread about the circuit as built: min-max faint, 5-95 % stronger.
void draw_spread(cairo_t *cr, const frame &f, const panel_map &mag, const std::vector<double> &built,
                 const monte_carlo_envelope &e) {
    // The limits are offsets in dB from the circuit as built: at -3 dB, an upper limit of 0.5 is
    // drawn at -2.5. The outline runs along the upper limits to the right and back along the lower
    // ones, which closes it into one area to fill.
    auto band = [&](const std::vector<double> &lo, const std::vector<double> &hi, double alpha) {
        cairo_save(cr);
        cairo_rectangle(cr, f.left, mag.y_top, f.clip_x2 - f.left, mag.y_bottom - mag.y_top);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, built_ink.r, built_ink.g, built_ink.b, alpha);
        for (int k = 0; k < grid_points; k++) {
            // The same step as the cursor's x in draw_cursor, so that band and cursor agree on
            // where a sample lies.
            const double x = f.left + k * f.width / 1000;
            const double y = mag.y(built[k] + hi[k]);
            if (k == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        for (int k = grid_points - 1; k >= 0; k--)
            cairo_line_to(cr, f.left + k * f.width / 1000, mag.y(built[k] + lo[k]));
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    };
    band(e.low, e.high, 0.25);
    // Painted over the wider band, so that the two tints add up in the middle.
    band(e.p5, e.p95, 0.45);
}

// The design's curves, then what is drawn over them: the digital filter's,
// the spread, the circuit as built and its noise, and the further series.
void draw_curves(cairo_t *cr, const frame &f, const log_panels &p, const log_axis &axis, const TFilter &d,
                 const plot_options &options) {
    const log_response &r = caches_of(options).log;
    const monte_carlo_envelope &spread = caches_of(options).spread;
    // Drawn in the ink that DrawBodeLog has set; the later curves change it only between a save
    // and a restore.
    draw_series(cr, f, p, r.design);
    if (!r.digital_hz.empty()) draw_digital(cr, f, p.mag, axis, d, r);
    // The spread is measured from the circuit as built, so it needs that curve, and its limits are
    // read by grid index.
    if (!r.built_db.empty() && spread.low.size() == grid_points) draw_spread(cr, f, p.mag, r.built_db, spread);
    if (!r.built_db.empty() || p.noise) {
        cairo_save(cr);
        set_ink(cr, built_ink);
        if (!r.built_db.empty()) curve(cr, f, p.mag, r.built_db.data());
        if (p.noise) curve(cr, f, p.density, p.noise->data());
        cairo_restore(cr);
    }
    // The further series share the maps made from the design's ranges; where they go beyond them,
    // they are held at the panel's edge.
    for (const series_curve &m : options.more_series) {
        cairo_save(cr);
        set_ink(cr, m.ink);
        draw_series(cr, f, p, m.series);
        cairo_restore(cr);
    }
}

// A line down the panels at the cursor, and a bar across each curve there.
void draw_cursor(cairo_t *cr, const frame &f, const log_panels &p, const log_series &own, cursor_position at) {
    const int i = static_cast<int>(at);
    // Set outside the save and restore below, so that it holds for the bars too, and for the
    // read-out lines that DrawBodeLog draws afterwards.
    set_ink(cr, bode_cursor_ink);
    double xc = f.left + at * f.width / 1000;
    cairo_save(cr);
    // The thin line is stroked on its own, because the width in force at the stroke applies to the
    // whole path; the bars then get the normal width.
    cairo_set_line_width(cr, line_width / 2);
    line(cr, xc, p.mag.y_top, xc, p.noise ? p.density.y_bottom : p.delay.y_bottom);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (const panel_map *m : {&p.mag, &p.phase, &p.delay}) {
        // The map's address tells which series belongs to it, so the loop must go over the members
        // themselves and not over copies.
        const double *v = (m == &p.mag ? own.db : m == &p.phase ? own.degrees : own.delay).data();
        line(cr, xc - 0.02 * f.width, m->y(v[i]), xc + 0.02 * f.width, m->y(v[i]));
    }
    if (p.noise) line(cr, xc - 0.02 * f.width, p.density.y((*p.noise)[i]), xc + 0.02 * f.width, p.density.y((*p.noise)[i]));
    cairo_stroke(cr);
}

}  // namespace

// Reserves the read-out lines before the scales, so that a tick label gives way to them, and draws
// them last, over the curves. Returns the texts placed, with their boxes.
plot_layout DrawBodeLog(cairo_t *cr, plot_size area, const TFilter &d, cursor_position at, const plot_options &options) {
    c_numbers numbers;
    frame f = set_up(cr, log_style, area);
    layout l(cr, f);
    const log_response &r = caches_of(options).log;
    // Everything below reads the series by grid index. Without a full one, the page keeps its
    // background and the layout is empty.
    if (r.design.db.size() != grid_points) return {};
    const log_panels p = panels_of(f, d, r.design);
    const log_axis axis{f.left, f.width, r.span};

    const std::vector<std::string> lines = readout_lines(d, r, p, at);
    // The texts are measured at the font size in force, so this must come before the baselines are
    // worked out.
    cairo_set_font_size(cr, readout_font_size);
    const std::vector<double> baselines = readout_baselines(l, f, p.mag, lines);
    for (std::size_t k = 0; k < lines.size(); k++)
        l.add(plot_mark::readout, l.text_box(f.left, baselines[k], lines[k]), lines[k]);
    cairo_set_font_size(cr, label_font_size);
    if (options.scales) log_scales(cr, l, f, p, axis);

    // The mask's levels are relative to the design's peak: with a peak of 6 dB, a limit of -3 is
    // shaded from 3 dB. An infinite level passes through and is held at the panel's edge. A
    // frequency of zero has no logarithm and goes just left of the clipped area, and an infinite
    // one is capped.
    const double peak = *std::max_element(r.design.db.begin(), r.design.db.end());
    shade_mask(
        cr, d, [&](double hz) { return hz > 0 ? axis.x(std::min(hz, 1e300)) : f.left - 1; },
        [&](double db) { return p.mag.y(std::isfinite(db) ? peak + db : db); }, f.left, f.clip_x2, p.mag.y_top, p.mag.y_bottom);
    set_ink(cr, curve_ink);
    line(cr, f.left, f.clip_y1, f.left, f.clip_y2);
    line(cr, f.left, p.mag.y(0), f.clip_x2, p.mag.y(0));
    cairo_stroke(cr);
    draw_curves(cr, f, p, axis, d, options);
    draw_cursor(cr, f, p, r.design, at);
    // Back to the size the lines were measured at, so that they fill the boxes reserved for them.
    cairo_set_font_size(cr, readout_font_size);
    for (std::size_t k = 0; k < lines.size(); k++) show_text_at(cr, f.left, baselines[k], lines[k].c_str());
    return l.items();
}
