#include "plots/Plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "plots/Digital_plots.h"
#include "engine/Log_response.h"
#include "io/Engineering_format.h"
#include "plots/Mask_shading.h"
#include "plots/Plot_frame.h"
#include "plots/Plot_marks.h"
#include "io/Constants.h"
#include "io/Decibels.h"
#include "io/Number_format.h"

using namespace plot;

namespace {

constexpr rgb pole_grid{0.44, 0.44, 0.72}, pole_labels{0.1, 0.1, 0.25};

constexpr style pole_style{{0.5, 0.5, 0.8}, black, false, false, 0.25, pole_grid, pole_labels};
constexpr style bode_style{black, curve_ink, false, true, 0.2, dark_grid, dark_labels};

constexpr double pole_label_font_size = 0.2;

// y of a gain on the Bode plot: half a decade per 0.3 of the height; a gain
// of 0 has no logarithm and sits on the bottom edge.
double bode_y(const frame &f, double g) { return g > 0 ? f.yy + 0.5 * std::log10(g) * 0.6 * f.height : f.clip_y2; }


// ---------------------------------------------------------------- pole plot

std::string pole_text(std::complex<double> p) {
    std::string im = engineering(std::fabs(p.imag()), "");
    return engineering(p.real(), "") + (p.imag() < 0 ? " - i*" : " + i*") + im;
}

// One scale on both axes, so that a circle of poles stays a circle: the
// smaller of the two that put -xyscale at half the width left of the
// imaginary axis and +-xyscale at the top and bottom edges.
struct pole_geometry {
    double ox, oy;        // the origin
    double per_unit;      // user units per rad/s
};

pole_geometry pole_geometry_of(const frame &f, double xyscale) {
    return {f.left + 0.9 * f.width, f.clip_y1 + 0.5 * f.height, 0.5 * std::min(f.width, f.height) / xyscale};
}

// The imaginary part grows upward.
std::complex<double> pole_position(const pole_geometry &g, std::complex<double> p) {
    return {g.ox + g.per_unit * p.real(), g.oy - g.per_unit * p.imag()};
}

// Beside the cross: right, left, then above and below either side, then
// further up or down on the left, where a cluster of poles has room.
// Places that leave both axes, through (axis_x, axis_y), out of the text come first.
void place_pole_label(layout &l, const frame &f, double xx, double yy, double axis_x, double axis_y,
                      const std::string &text, plot_mark kind = plot_mark::pole_label) {
    double w = l.text_width(text), cx = 0.025 * f.width + 0.06, cy = 0.025 * f.height;
    double mid = yy + 0.07, below = yy + cy + 0.2, above = yy - cy - 0.06;
    // On the real axis: beside the cross, just above or just below the axis.
    std::vector<std::pair<double, double>> starts = {{xx + cx, mid}, {xx + cx, yy - 0.05}, {xx + cx, yy + 0.2},
                                                     {xx - cx - w, mid}, {xx + cx, below},
                                                     {xx + cx, above}, {xx - cx - w, below}, {xx - cx - w, above},
                                                     {xx - w / 2, below}, {xx - w / 2, above}};
    for (int rows = 1; rows <= 4; rows++)
        for (int side : {1, -1}) starts.push_back({xx - cx - w, mid + side * rows * 0.25});
    const plot_box origin = l.user_box(axis_x, axis_y, axis_x, axis_y);
    std::stable_partition(starts.begin(), starts.end(), [&](const std::pair<double, double> &s) {
        const plot_box b = l.text_box(s.first, s.second, text);
        return !(b.x0 < origin.x0 && origin.x0 < b.x1) && !(b.y0 < origin.y0 && origin.y0 < b.y1);
    });
    l.place(kind, text, starts);
}

void pole_scales(cairo_t *cr, layout &l, const frame &f, const pole_geometry &g) {
    if (!(g.per_unit > 0) || !std::isfinite(g.per_unit)) return;
    std::vector<double> re = linear_ticks((f.clip_x1 - g.ox) / g.per_unit, (f.clip_x2 - g.ox) / g.per_unit, linear_tick_count), xs;
    for (double v : re) xs.push_back(g.ox + v * g.per_unit);
    bottom_scale(cr, l, pole_style, re, xs, "rad/s");

    std::vector<double> im = linear_ticks((g.oy - f.clip_y2) / g.per_unit, (g.oy - f.clip_y1) / g.per_unit, linear_tick_count), ys;
    for (double v : im) ys.push_back(g.oy - v * g.per_unit);
    horizontal_grid(cr, pole_style, f, ys, g.ox);
    double right = f.clip_x2 - 0.04;
    l.place(plot_mark::caption, "rad/s", {{right - l.text_width("rad/s"), f.clip_y1 + 0.2}});
    for (size_t i = 0; i < im.size(); i++)
        if (im[i] != 0) {
            const std::string text = tick_label(im[i], "");
            place_line_label(l, text, right - l.text_width(text), ys[i]);
        }
}

// The digital filter's magnitude over the analog curve, from 0 to fs/2 or
// the axis' end, and a mark at fs/2 when it falls inside the axis.
void draw_digital_magnitude(cairo_t *cr, const frame &f, const TFilter &d, const digital_curves &digital) {
    std::vector<plot_point> points;
    for (const frequency_point &p : digital.magnitude)
        points.push_back({f.left + p.f * f.width / d.fmax, bode_y(f, p.gain)});
    paint_digital_curve(cr, points, line_width);
    const double nyquist = d.digital.samplingfreq / 2;
    if (nyquist < d.fmax) {
        const double x = f.left + nyquist * f.width / d.fmax;
        paint_digital_curve(cr, {{x, f.yy - 0.05 * f.height}, {x, f.yy + 0.05 * f.height}}, line_width);
    }
}


// The count beside the origin is of the zeros there: the ones on the axis
// have their circles and values each.
int origin_zeros(const TFilter &d) {
    int n = 0;
    for (unsigned i = 0; i < d.zeroes; i++) n += d.st[i].zero == 0.0;
    return n;
}

// The zeros off the origin (the notches' +-j wz), each once: a band-stop's
// zeros at +-j w0 come once for each prototype pole beyond its zeros.
std::vector<std::complex<double>> axis_zeros(const TFilter &d) {
    std::vector<std::complex<double>> zeros;
    for (unsigned i = 0; i < d.zeroes; i++)
        if (d.st[i].zero != 0.0 && std::find(zeros.begin(), zeros.end(), d.st[i].zero) == zeros.end())
            zeros.push_back(d.st[i].zero);
    return zeros;
}

// Each a circle at its place.
void draw_axis_zeros(cairo_t *cr, const pole_geometry &g, const std::vector<std::complex<double>> &zeros, double r) {
    for (std::complex<double> z : zeros) {
        const std::complex<double> at = pole_position(g, z);
        cairo_new_sub_path(cr);
        cairo_arc(cr, at.real(), at.imag(), r, 0, two_pi);
    }
}

}  // namespace

double scale(const TFilter &f) {
    double extent = 0;
    for (unsigned i = 0; i < f.poles; i++) {
        if (-f.st[i].pole.real() > extent) extent = -f.st[i].pole.real();
        if (f.st[i].pole.imag() > extent) extent = f.st[i].pole.imag();
    }
    for (unsigned i = 0; i < f.zeroes; i++)
        if (f.st[i].zero.imag() > extent) extent = f.st[i].zero.imag();
    return extent * 4.0 / 3.0;
}

namespace {

// The stage list down the left side: T and q of each pair (and its notch's
// frequency), the lag's tau.
void add_stage_rows(layout &l, const frame &f, const TFilter &d) {
    std::vector<std::string> rows;
    for (unsigned i = 0; i < d.poles / 2; i++) {
        char q[32];
        std::snprintf(q, sizeof q, "%0.2f", d.st[i].q);
        rows.push_back("T = " + engineering(d.st[i].T, "s") + " q = " + q + " " +
                       (d.st[i].Tz > 0 ? "fz = " + engineering(1 / (two_pi * d.st[i].Tz), "Hz") + " " : ""));
    }
    if (d.poles % 2 == 1) rows.push_back("Tau = " + engineering(-d.tau, "s") + " ");
    for (unsigned row = 0; row < rows.size(); row++) {
        double x = f.left + 0.025 * f.width, y = (row + 1) * f.height / 20;
        l.add(plot_mark::stage_row, l.text_box(x, y, rows[row]), rows[row], x, y);
    }
}

// Where the crosses and the zeros' circles go, and the count of the zeros
// at the origin beside it.
struct pole_marks {
    std::vector<std::complex<double>> at;       // each pole's cross
    int at_origin;
    char zeroes[32];
    double zx, zy, r;                           // the count's baseline start, a circle's radius
    std::vector<std::complex<double>> zeros;    // on the axis, off the origin
};

pole_marks add_pole_marks(layout &l, const frame &f, const pole_geometry &g, const TFilter &d) {
    pole_marks m;
    for (unsigned i = 0; i < d.poles; i++) {
        m.at.push_back(pole_position(g, d.st[i].pole));
        double xx = m.at.back().real(), yy = m.at.back().imag();
        l.add(plot_mark::cross, l.user_box(xx - 0.025 * f.width, yy - 0.025 * f.height, xx + 0.025 * f.width, yy + 0.025 * f.height), "");
    }
    m.at_origin = origin_zeros(d);
    std::snprintf(m.zeroes, sizeof m.zeroes, "%d zeroes", m.at_origin);
    m.zx = f.left + 0.8 * f.width, m.zy = g.oy - 0.025 * f.width, m.r = 0.025 * f.width;
    const double r = m.r;
    if (m.at_origin != 0) {
        l.add(plot_mark::zero_count, l.text_box(m.zx, m.zy, m.zeroes), m.zeroes, m.zx, m.zy);
        l.add(plot_mark::cross, l.user_box(g.ox - r, g.oy - r, g.ox + r, g.oy + r), "");
    }
    m.zeros = axis_zeros(d);
    for (std::complex<double> z : m.zeros) {
        const std::complex<double> c = pole_position(g, z);
        l.add(plot_mark::cross, l.user_box(c.real() - r, c.imag() - r, c.real() + r, c.imag() + r), "");
    }
    return m;
}

// The axes, the crosses, the stage list, the labels, the zero count and
// the zeros' circles.
void draw_pole_marks(cairo_t *cr, const layout &l, const frame &f, const pole_geometry &g, const pole_marks &m) {
    line(cr, f.left + 0.9 * f.width, f.clip_y1, f.left + 0.9 * f.width, f.clip_y2);
    line(cr, f.left, f.clip_y1 + 0.5 * f.height, f.left + f.width, f.clip_y1 + 0.5 * f.height);
    cairo_stroke(cr);

    for (std::complex<double> p : m.at) {
        double xx = p.real(), yy = p.imag();
        line(cr, xx - 0.025 * f.width, yy, xx + 0.025 * f.width, yy);
        line(cr, xx, yy - 0.025 * f.height, xx, yy + 0.025 * f.height);
    }
    draw_labels(cr, l, plot_mark::stage_row);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_set_font_size(cr, pole_label_font_size);
    draw_labels(cr, l, plot_mark::pole_label);
    draw_labels(cr, l, plot_mark::zero_label);
    cairo_restore(cr);
    if (m.at_origin != 0) {
        show_text_at(cr, m.zx, m.zy, m.zeroes);
        set_ink(cr, white);
        cairo_move_to(cr, g.ox + m.r, g.oy);
        cairo_arc(cr, g.ox, g.oy, m.r, 0, two_pi);
    }
    if (!m.zeros.empty()) {
        set_ink(cr, white);
        draw_axis_zeros(cr, g, m.zeros, m.r);
    }
    cairo_stroke(cr);
}

}  // namespace

plot_layout Draw_poles(cairo_t *cr, plot_size area, const TFilter &d, cursor_position, const plot_options &options) {
    c_numbers numbers;
    frame f = set_up(cr, pole_style, area);
    layout l(cr, f);
    const pole_geometry g = pole_geometry_of(f, scale(d));

    // The stage list down the left side, then the crosses, the zero count,
    // the pole labels beside their crosses and last the scales: each keeps
    // clear of what came before it.
    add_stage_rows(l, f, d);
    const pole_marks m = add_pole_marks(l, f, g, d);
    cairo_set_font_size(cr, pole_label_font_size);
    for (unsigned i = 0; i < d.poles; i++) place_pole_label(l, f, m.at[i].real(), m.at[i].imag(), g.ox, g.oy, pole_text(d.st[i].pole));
    // The zeros' values as the poles', placed after theirs.
    for (std::complex<double> z : m.zeros) {
        const std::complex<double> c = pole_position(g, z);
        place_pole_label(l, f, c.real(), c.imag(), g.ox, g.oy, pole_text(z), plot_mark::zero_label);
    }
    if (options.scales) {
        cairo_set_font_size(cr, label_font_size);
        pole_scales(cr, l, f, g);
        draw_scale_labels(cr, l, pole_style);
    }
    cairo_set_font_size(cr, pole_style.font_size);
    draw_pole_marks(cr, l, f, g, m);
    return l.items();
}

namespace {

// The cursor's read-out: the first line as the plot always drew it, the
// further ones (the gains in engineering notation and dB, the verdict) with
// the scales.
struct bode_readout {
    double gain;
    std::string first;
    std::vector<std::string> further;
};

bode_readout bode_readout_at(const TFilter &d, const double *design, cursor_position at) {
    const double ftest = at * d.fmax / 1000, gain = design[cursor_index(at)];
    char text[96];
    std::snprintf(text, sizeof text, "%0.3f Hz: gain = %0.3f", ftest, gain);
    std::string second = "f = " + engineering(ftest, "Hz") + ", gain = " + general_digits(gain, 4) +
                         (gain > 0 ? " = " + db_of_gain(gain) : "");
    if (d.built_count > 0 && d.built_gain_asked) {
        const double built = d.built_resp[cursor_index(at)];
        second += ", as built " + general_digits(built, 4) + (built > 0 ? " = " + db_of_gain(built) : "");
    }
    std::vector<std::string> further{second};
    for (const std::string &m : mask_readouts(d)) further.push_back(m);
    return {gain, text, further};
}

// Hz along the bottom, dB up the left side.
void bode_scales(cairo_t *cr, layout &l, const frame &f, double fmax) {
    cairo_save(cr);
    cairo_set_font_size(cr, label_font_size);
    std::vector<double> fs = linear_ticks(0, 0.999 * fmax, linear_tick_count), xs;
    for (double v : fs) xs.push_back(f.left + v / fmax * f.width);
    bottom_scale(cr, l, bode_style, fs, xs, "Hz");
    // dB from the bottom edge to the top: log10(g) = (y - yy) / (0.3 height).
    double db_bottom = 20 * (f.clip_y2 - f.yy) / (0.3 * f.height), db_top = 20 * (f.clip_y1 - f.yy) / (0.3 * f.height);
    std::vector<double> dbs = linear_ticks(db_bottom, db_top, 7), ys;
    std::vector<std::string> labels;
    for (double db : dbs) {
        ys.push_back(bode_y(f, amplitude_ratio(db)));
        labels.push_back(tick_label(db, "dB"));
    }
    left_scale(cr, l, bode_style, labels, ys, f.left);
    cairo_restore(cr);
}

// The mask below the design's curve, its attenuations from the peak the
// curve is drawn at, and over it the digital filter's, the circuit's as
// built and the further gains.
void draw_bode_curves(cairo_t *cr, const frame &f, const TFilter &d, const double *design, const plot_options &options) {
    double peak = 0;
    for (int i = 0; i < grid_points; i++) peak = std::max(peak, design[i]);
    shade_mask(
        cr, d, [&](double hz) { return f.left + std::min(hz, 2 * d.fmax) / d.fmax * f.width; },
        [&](double db) { return std::isfinite(db) ? bode_y(f, peak * amplitude_ratio(db)) : db > 0 ? f.clip_y1 : f.clip_y2; },
        f.left, f.clip_x2, f.clip_y1, f.clip_y2);
    auto curve = [&](const double *g) {
        grid_curve(cr, f, g, [&](double v) { return bode_y(f, v); });
    };
    curve(design);
    if (d.digital.count > 0) draw_digital_magnitude(cr, f, d, caches_of(options).digital);
    if (d.built_count > 0) {
        cairo_save(cr);
        set_ink(cr, built_ink);
        curve(d.built_resp);
        cairo_restore(cr);
    }
    for (const sampled_curve &c : options.more_gains) {
        cairo_save(cr);
        set_ink(cr, c.ink);
        curve(c.values.data());
        cairo_restore(cr);
    }
}

}  // namespace

plot_layout DrawBode(cairo_t *cr, plot_size area, const TFilter &d, cursor_position at, const plot_options &options) {
    c_numbers numbers;
    frame f = set_up(cr, bode_style, area);
    layout l(cr, f);
    // Built for an asked gain, both curves at their true gain.
    const bode_curves &b = caches_of(options).bode;
    const double *design = b.design.size() == grid_points ? b.design.data() : d.freq_resp;
    const bode_readout r = bode_readout_at(d, design, at);
    if (options.scales) {
        add_readouts(cr, l, f, r.first, r.further);
        bode_scales(cr, l, f, d.fmax);
        draw_scale_labels(cr, l, bode_style);
        draw_further_readouts(cr, f, bode_cursor_ink, r.further);
    }

    line(cr, f.left, f.clip_y1, f.left, f.clip_y2);
    line(cr, f.left, f.yy, f.clip_x2, f.yy);
    cairo_stroke(cr);
    draw_bode_curves(cr, f, d, design, options);

    cairo_set_font_size(cr, readout_font_size);
    cairo_move_to(cr, f.left, readout_y(f));
    set_ink(cr, bode_cursor_ink);
    cairo_show_text(cr, r.first.c_str());
    cairo_stroke(cr);

    cursor_cross(cr, f, cursor_x(f, at), bode_y(f, r.gain), -0.05 * f.height);
    cairo_stroke(cr);
    return l.items();
}

void Draw_z_plane(cairo_t *cr, plot_size area, const TFilter &f, cursor_position, const plot_options &options) {
    c_numbers numbers;
    paint_z_plane(cr, area.width, area.height, caches_of(options).digital, f.digital.samplingfreq);
}

plot_layout paint(view v, cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor,
                  const plot_options &options) {
    switch (v) {
    case view::poles: return Draw_poles(cr, area, f, cursor, options);
    case view::step: return DrawStep(cr, area, f, cursor, options);
    case view::step_exact: return DrawStepExact(cr, area, f, cursor, options);
    case view::bode: return DrawBode(cr, area, f, cursor, options);
    case view::bode_log: return DrawBodeLog(cr, area, f, cursor, options);
    case view::z_plane: Draw_z_plane(cr, area, f, cursor, options); break;
    case view::none: break;
    }
    return {};
}
