/*
 * Paints the pole, step, Bode and z-plane views of a filter record on a cairo context. paint()
 * picks the painter; the pole, step and Bode painters first call set_up(), which fills the
 * background, switches the context to units of 75 pixels and returns the plot_frame from which the
 * helpers work out positions. Helpers such as line() and cursor_cross() only add to cairo's
 * current path and the painter strokes it, so a change of ink must wait until whatever keeps the
 * old ink is stroked. The z-plane view skips set_up() and hands the area straight to
 * paint_z_plane().
 */
#include "Plots.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <vector>

#include "Digital_plots.h"

namespace {

struct rgb {
    double r, g, b;
};

void set_ink(cairo_t *cr, rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// In user units, like the font sizes: at 75 pixels per unit a stroke is 0.02 * 75 = 1.5 pixels
// wide and 0.2 text is 15 pixels high.
constexpr double line_width = 0.02;
constexpr double pixels_per_unit = 75;
constexpr double origin_offset = 1;    // pixels, in each direction
constexpr const char *plot_font = "NimbusSans-Regular";
constexpr double readout_font_size = 0.2;
constexpr rgb black{0, 0, 0};
constexpr rgb white{1, 1, 1};
constexpr rgb curve_ink{0.5, 0.5, 1.0};
constexpr rgb bode_cursor_ink{0.9, 0.9, 1.0};
constexpr rgb built_ink{0.3, 0.9, 0.3};   // the circuit as built, over the design

// Numbers on a plot read the same under every locale: the painters format
// them in the "C" locale, whatever the program or its caller has set.
class c_numbers {
public:
    // uselocale() switches the calling thread alone and returns the locale it replaces, which the
    // destructor puts back on whatever path the painter leaves by.
    c_numbers() : previous_(uselocale(c_locale())) {}
    ~c_numbers() { uselocale(previous_); }
    // A copy would put the old locale back when it ended, while the first object still needed the
    // "C" one.
    c_numbers(const c_numbers &) = delete;
    c_numbers &operator=(const c_numbers &) = delete;

private:
    static locale_t c_locale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
        return c;
    }
    locale_t previous_;
};

struct plot_style {
    rgb background, ink;
    bool full_clip_width;    // width from clip_x1 rather than from left
    // Makes plot_frame's height negative, so that adding a positive multiple of it moves up the
    // page, against cairo's downward y.
    bool negative_height;
    double font_size;
};

constexpr plot_style pole_style{{0.5, 0.5, 0.8}, black, false, false, 0.25};
constexpr plot_style step_style{black, curve_ink, true, false, 0.2};
constexpr plot_style bode_style{black, curve_ink, false, true, 0.2};

struct plot_frame {
    double clip_x1, clip_y1, clip_x2, clip_y2;
    // The curves start at left, 1% in from the edge. yy, a third of the way down, is the line of
    // gain 1 on the Bode plot; the step plot takes its zero line from step_layout instead.
    double left, width, height, yy;
};

// The corners of the whole area in the plot's user units: the layout follows
// them, not the clip, so that a partial redraw only cuts the same picture.
void area_extents(cairo_t *cr, plot_size area, double x0, double y0, plot_frame &f) {
    // The size is added in device units, and both corners then go back through the new transform.
    // On an untransformed context an area 750 wide runs from (0 - 1) / 75 = -0.013 to (750 - 1) /
    // 75 = 9.987.
    double x1 = x0 + area.width, y1 = y0 + area.height;
    cairo_device_to_user(cr, &x0, &y0);
    cairo_device_to_user(cr, &x1, &y1);
    f.clip_x1 = x0;
    f.clip_y1 = y0;
    f.clip_x2 = x1;
    f.clip_y2 = y1;
}

// The translation and scale stay on the context after the painter returns, so a caller that goes
// on drawing in its own units needs a save and restore around the call.
plot_frame set_up(cairo_t *cr, const plot_style &s, plot_size area) {
    // Setting the width before the scale does no harm: cairo measures it by the transform in force
    // at the stroke.
    cairo_set_line_width(cr, line_width);
    set_ink(cr, s.background);
    cairo_paint(cr);

    // The caller's origin has to be taken before the translation and scale, or the corners would
    // shift by the one-pixel offset.
    double x0 = 0, y0 = 0;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_translate(cr, origin_offset, origin_offset);
    cairo_scale(cr, pixels_per_unit, pixels_per_unit);

    plot_frame f;
    area_extents(cr, area, x0, y0, f);
    set_ink(cr, s.ink);
    cairo_select_font_face(cr, plot_font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, s.font_size);

    f.left = f.clip_x1 + (f.clip_x2 - f.clip_x1) / 100;
    // With the full width the cursor's top value, 990, lands exactly on the right edge: left is 1%
    // in and 99% of the width follows.
    f.width = s.full_clip_width ? f.clip_x2 - f.clip_x1 : f.clip_x2 - f.left;
    f.height = s.negative_height ? f.clip_y1 - f.clip_y2 : f.clip_y2 - f.clip_y1;
    f.yy = (2 * f.clip_y1 + f.clip_y2) / 3;
    return f;
}

void line(cairo_t *cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// The slider's cursor; vertical bar from yc - half to yc + half.
void cursor_cross(cairo_t *cr, const plot_frame &f, double xc, double yc, double half) {
    line(cr, xc - 0.04 * f.width, yc, xc + 0.04 * f.width, yc);
    line(cr, xc, yc - half, xc, yc + half);
}

void show_text_at(cairo_t *cr, double x, double y, const char *text) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

double readout_y(const plot_frame &f) { return 0.9 * f.clip_y1 + 0.1 * f.clip_y2; }

// Truncates, so 250.6 reads sample 250. The position must lie within the response arrays, as
// nothing is checked here.
int cursor_index(cursor_position at) { return static_cast<int>(at); }

double cursor_x(const plot_frame &f, cursor_position at) { return f.left + at * f.width / 1000; }

// T < 0.001 with 6 decimals, below 0.01 with 5, else 4.
int decimals_for(double t) { return t < 0.001 ? 6 : t < 0.01 ? 5 : 4; }

// The origin sits at 0.9 of the width and half the height, and a positive imaginary part goes
// down. With a scale of 5.33, the pole -3 + 4i lands at 0.9 - 0.5 * 3 / 5.33 = 0.62 of the width
// and 0.5 + 0.5 * 4 / 5.33 = 0.875 of the height.
void draw_pole(cairo_t *cr, const plot_frame &f, double xyscale, std::complex<double> p) {
    double xx = f.left + 0.9 * f.width + 0.5 * f.width * p.real() / xyscale;
    double yy = 0.5 * f.height + 0.5 * f.height * p.imag() / xyscale;
    line(cr, xx - 0.025 * f.width, yy, xx + 0.025 * f.width, yy);
    line(cr, xx, yy - 0.025 * f.height, xx, yy + 0.025 * f.height);
    char text[96];
    std::snprintf(text, sizeof text, "%0.2f + i*%0.2f ", p.real(), p.imag());
    show_text_at(cr, xx - 0.25 * f.width, yy, text);
}

void draw_stage_row(cairo_t *cr, const plot_frame &f, unsigned row, const char *text) {
    show_text_at(cr, f.left + 0.025 * f.width, (row + 1) * f.height / 20, text);
}

// One circle at the origin stands for all the zeros, with their number as text. The circle is left
// in the path for the caller to stroke.
void draw_zeroes(cairo_t *cr, const plot_frame &f, unsigned zeroes) {
    double cx = f.left + 0.9 * f.width, cy = f.clip_y1 + 0.5 * f.height;
    char text[32];
    std::snprintf(text, sizeof text, "%d zeroes", static_cast<int>(zeroes));
    show_text_at(cr, f.left + 0.8 * f.width, cy - 0.025 * f.width, text);
    set_ink(cr, white);
    double r = 0.025 * f.width;
    // Starts the circle at its own first point; otherwise cairo_arc() would join it by a line to
    // the end of the text.
    cairo_move_to(cr, cx + r, cy);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// y of a gain on the Bode plot: half a decade per 0.3 of the height; a gain
// of 0 has no logarithm and sits on the bottom edge.
double bode_y(const plot_frame &f, double gain) {
    // The negated test sends a NaN here too, along with zero and negative gains.
    if (!(gain > 0)) return f.clip_y2;
    // Gain 1 falls on yy. Gain 0.1 gives 0.5 * -1 * 0.6 = -0.3, which times the negative height is
    // 0.3 of the height below it.
    return f.yy + 0.5 * std::log10(gain) * 0.6 * f.height;
}

struct step_layout {
    double yy, g;    // zero line, fraction of the height per unit of response
};

// The zero line leaves room for a unit response: high-pass 60% down with 0.5 per unit puts 1 at
// 10% from the top, band-pass 50% and 0.4 also at 10%, the rest 80% and 0.6 at 20%.
step_layout step_layout_for(const plot_frame &f, filter_class fclass) {
    switch (fclass) {
    case Highpass: return {0.4 * f.clip_y1 + 0.6 * f.clip_y2, 0.5};
    case Bandpass: return {0.5 * f.clip_y1 + 0.5 * f.clip_y2, 0.4};
    default: return {0.2 * f.clip_y1 + 0.8 * f.clip_y2, 0.6};
    }
}

// The digital filter's magnitude over the analog curve, from 0 to fs/2 or
// the axis' end, and a mark at fs/2 when it falls inside the axis.
void draw_digital_magnitude(cairo_t *cr, const plot_frame &f, const TFilter &d) {
    std::vector<plot_point> points;
    for (const frequency_point &p : digital_magnitude_curve(d.digital, d.fmax, grid_points))
        points.push_back({f.left + p.f * f.width / d.fmax, bode_y(f, p.gain)});
    paint_digital_curve(cr, points, line_width);
    const double nyquist = d.digital.samplingfreq / 2;
    if (nyquist < d.fmax) {
        const double x = f.left + nyquist * f.width / d.fmax;
        paint_digital_curve(cr, {{x, f.yy - 0.05 * f.height}, {x, f.yy + 0.05 * f.height}}, line_width);
    }
}

// The digital step response at the sampling instants, scaled as the analog one.
void draw_digital_step(cairo_t *cr, const plot_frame &f, const step_layout &s, const TFilter &d) {
    std::vector<plot_point> points;
    for (const time_point &p : digital_step_samples(d.digital, d.tmax))
        points.push_back({f.left + p.t * f.width / d.tmax, s.yy - s.g * p.value * f.height});
    paint_digital_samples(cr, points, 2 * line_width);
}

}  // namespace

// Poles at -3 + 4i and -3 - 4i give 4 * 4 / 3 = 5.33, so the largest part takes up three quarters
// of the scale. Without poles the result is 0, but then Draw_poles() has nothing to divide by it.
double scale(const TFilter &f) {
    double extent = 0;
    for (unsigned i = 0; i < f.poles; i++) {
        if (-f.st[i].pole.real() > extent) extent = -f.st[i].pole.real();
        if (f.st[i].pole.imag() > extent) extent = f.st[i].pole.imag();
    }
    return extent * 4.0 / 3.0;
}

void Draw_poles(cairo_t *cr, plot_size area, const TFilter &d, cursor_position) {
    c_numbers numbers;
    plot_frame f = set_up(cr, pole_style, area);
    line(cr, f.left + 0.9 * f.width, f.clip_y1, f.left + 0.9 * f.width, f.clip_y2);
    line(cr, f.left, f.clip_y1 + 0.5 * f.height, f.left + f.width, f.clip_y1 + 0.5 * f.height);
    cairo_stroke(cr);

    double xyscale = scale(d);
    char text[96];
    for (unsigned i = 0; i < d.poles; i++) {
        draw_pole(cr, f, xyscale, d.st[i].pole);
        // Every pole gets a cross, but T and q belong to a pair: five poles give rows 0 and 1 here
        // and the Tau row 2 below.
        if (i < d.poles / 2) {
            double T = d.st[i].T;
            std::snprintf(text, sizeof text, "T = %0.*f q = %0.2f ", decimals_for(T), T, d.st[i].q);
            draw_stage_row(cr, f, i, text);
        }
    }
    if (d.poles % 2 == 1) {
        double tau = -d.tau;
        std::snprintf(text, sizeof text, "Tau = %0.*f ", decimals_for(tau), tau);
        draw_stage_row(cr, f, d.poles / 2, text);
    }
    // Strokes the crosses in black before draw_zeroes() turns the ink white.
    cairo_stroke(cr);
    if (d.zeroes != 0) draw_zeroes(cr, f, d.zeroes);
    cairo_stroke(cr);
}

void DrawBode(cairo_t *cr, plot_size area, const TFilter &d, cursor_position at) {
    c_numbers numbers;
    plot_frame f = set_up(cr, bode_style, area);
    line(cr, f.left, f.clip_y1, f.left, f.clip_y2);
    line(cr, f.left, f.yy, f.clip_x2, f.yy);
    cairo_stroke(cr);

    cairo_move_to(cr, f.left, bode_y(f, d.freq_resp[0]));
    for (int i = 1; i < grid_points; i++)
        cairo_line_to(cr, f.left + i * f.width / 1000, bode_y(f, d.freq_resp[i]));
    cairo_stroke(cr);
    if (d.digital.count > 0) draw_digital_magnitude(cr, f, d);
    if (d.built_count > 0) {
        set_ink(cr, built_ink);
        cairo_move_to(cr, f.left, bode_y(f, d.built_resp[0]));
        for (int i = 1; i < grid_points; i++)
            cairo_line_to(cr, f.left + i * f.width / 1000, bode_y(f, d.built_resp[i]));
        cairo_stroke(cr);
    }

    cairo_set_font_size(cr, readout_font_size);
    cairo_move_to(cr, f.left, readout_y(f));
    // The frequency keeps the cursor's fraction while the gain is that of the truncated index: at
    // 250.6 with fmax 2000 the text says 501.2 Hz beside the gain of sample 250.
    double ftest = at * d.fmax / 1000;
    double gain = d.freq_resp[cursor_index(at)];
    char text[96];
    std::snprintf(text, sizeof text, "%0.3f Hz: gain = %0.3f", ftest, gain);
    set_ink(cr, bode_cursor_ink);
    cairo_show_text(cr, text);
    cairo_stroke(cr);

    // The height is negative here, so the minus sign makes the half length positive.
    cursor_cross(cr, f, cursor_x(f, at), bode_y(f, gain), -0.05 * f.height);
    cairo_stroke(cr);
}

void DrawStep(cairo_t *cr, plot_size area, const TFilter &d, cursor_position at) {
    c_numbers numbers;
    plot_frame f = set_up(cr, step_style, area);
    step_layout s = step_layout_for(f, d.fclass);
    line(cr, f.left, f.clip_y1, f.left, f.clip_y2);
    line(cr, f.left, s.yy, f.clip_x2, s.yy);
    cairo_stroke(cr);

    cairo_move_to(cr, f.left, s.yy - s.g * d.step_resp[0] * f.height);
    for (int i = 1; i < grid_points; i++)
        cairo_line_to(cr, f.left + i * f.width / 1000, s.yy - s.g * d.step_resp[i] * f.height);
    cairo_stroke(cr);
    if (d.digital.count > 0) draw_digital_step(cr, f, s, d);

    double v = d.step_resp[cursor_index(at)];
    cursor_cross(cr, f, cursor_x(f, at), s.yy - s.g * v * f.height, 0.05 * f.height);
    // The cross must be stroked before the ink turns white for the readout.
    cairo_stroke(cr);

    cairo_set_font_size(cr, readout_font_size);
    set_ink(cr, white);
    char text[96];
    std::snprintf(text, sizeof text, "t=%0.3f: f(t)=%0.3f", at * d.tmax / 1000, v);
    show_text_at(cr, f.left, readout_y(f), text);
    cairo_stroke(cr);
}

void Draw_z_plane(cairo_t *cr, plot_size area, const TFilter &f, cursor_position) {
    c_numbers numbers;
    paint_z_plane(cr, area.width, area.height, f.digital);
}

// The cursor goes to every painter for the sake of the common signature; the pole and z-plane
// painters ignore it.
void paint(view v, cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor) {
    switch (v) {
    case view::poles: Draw_poles(cr, area, f, cursor); break;
    case view::step: DrawStep(cr, area, f, cursor); break;
    case view::bode: DrawBode(cr, area, f, cursor); break;
    case view::z_plane: Draw_z_plane(cr, area, f, cursor); break;
    case view::none: break;
    }
}
