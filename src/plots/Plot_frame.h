#ifndef TARNWICK_PLOT_FRAME_H
#define TARNWICK_PLOT_FRAME_H

// What the painters share: the frame every plot is laid out in, text and
// lines, and the scales (grid, ticks and labels placed where they stay
// readable).

#include <locale.h>

#include <map>
#include <string>
#include <vector>

#include "plots/Plots.h"
#include "plots/Polyline.h"

namespace plot {

constexpr double line_width = 0.02;
constexpr double pixels_per_unit = 75;
constexpr double origin_offset = 1;    // pixels, in each direction
constexpr const char *font = "NimbusSans-Regular";
constexpr double readout_font_size = 0.2;
constexpr double label_font_size = 0.15;
constexpr double second_line_gap = 0.28;    // baseline to baseline, read-out lines
constexpr double bottom_label_lift = 0.14;  // baseline above the bottom edge
constexpr double side_label_gap = 0.14;     // from the axis to a label beside it
constexpr double label_rise = 0.04;         // baseline above the line it labels
constexpr double label_drop = 0.05;         // or below it, where above has no room
constexpr rgb black{0, 0, 0};
constexpr rgb white{1, 1, 1};
constexpr rgb curve_ink{0.5, 0.5, 1.0};
constexpr rgb bode_cursor_ink{0.9, 0.9, 1.0};
constexpr rgb built_ink{0.3, 0.9, 0.3};    // the circuit as built, over the design

// Numbers on a plot read the same under every locale: the painters format
// them in the "C" locale, whatever the program or its caller has set.
class c_numbers {
public:
    c_numbers();
    ~c_numbers();
    c_numbers(const c_numbers &) = delete;
    c_numbers &operator=(const c_numbers &) = delete;

private:
    locale_t previous_;
};

void set_ink(cairo_t *cr, rgb c);

struct style {
    rgb background, ink;
    bool full_clip_width;    // width from clip_x1 rather than from left
    bool negative_height;
    double font_size;
    rgb grid, labels;        // the scales' inks
};

struct frame {
    double clip_x1, clip_y1, clip_x2, clip_y2;
    double left, width, height, yy;
};

// Paints the background, sets the user units and the ink and font.
frame set_up(cairo_t *cr, const style &s, plot_size area);

void line(cairo_t *cr, double x1, double y1, double x2, double y2);

// A curve through points sampled finer than the pixels, stroked through only
// those it needs: within a twentieth of a pixel of every one, no edge of the
// line moves by more, which the eye cannot tell from the full polyline.
constexpr double curve_tolerance = 0.05 / pixels_per_unit;  // user units
void stroke_curve(cairo_t *cr, const std::vector<plot_point> &points);

// One response on the record's grid, point i at i/1000 of the width, its
// value placed by `to_y`.
template <typename Y>
void grid_curve(cairo_t *cr, const frame &f, const double *values, Y to_y) {
    std::vector<plot_point> points(grid_points);
    for (int i = 0; i < grid_points; i++) points[i] = {f.left + i * f.width / 1000, to_y(values[i])};
    stroke_curve(cr, points);
}

void show_text_at(cairo_t *cr, double x, double y, const char *text);
double readout_y(const frame &f);

// Boxes in device units, laid out before anything is drawn so that labels
// can keep clear of the texts and marks that were there first.
//
// Text is measured on an image surface whatever cr draws on, so that a plot
// exported as SVG or PDF is laid out as it is on the screen.
class layout {
public:
    layout(cairo_t *cr, const frame &f);
    ~layout();
    layout(const layout &) = delete;
    layout &operator=(const layout &) = delete;

    // The box of text with its baseline starting at (x, y), in the font in force.
    plot_box text_box(double x, double y, const std::string &text) const;
    plot_box user_box(double x0, double y0, double x1, double y1) const;
    bool inside(const plot_box &b) const;
    bool clear(const plot_box &b) const;    // inside and touching nothing placed
    // A mark or a text that is drawn by its painter; a text with its
    // baseline start (x, y), for draw_labels.
    void add(plot_mark kind, const plot_box &b, const std::string &text, double x = 0, double y = 0);
    // Text at the first of the baseline starts that fits; false if none does.
    bool place(plot_mark kind, const std::string &text, const std::vector<std::pair<double, double>> &starts);
    double text_width(const std::string &text) const;
    double text_ascent(const std::string &text) const;    // above the baseline, user units
    const plot_layout &items() const { return items_; }
    const frame &area() const { return f_; }
    std::pair<double, double> origin(size_t i) const { return origins_[i]; }

private:
    // The extents of text in cr's font and matrix, measured on the image
    // surface once per text and size.
    const cairo_text_extents_t &extents(const std::string &text) const;

    cairo_t *cr_;
    cairo_surface_t *scratch_;
    cairo_t *measuring_;
    frame f_;
    plot_layout items_;
    std::vector<std::pair<double, double>> origins_;
    mutable std::map<std::pair<double, std::string>, cairo_text_extents_t> measured_;
};

// A top and a bottom, in user units.
struct y_span {
    double top, bottom;
};
// Faint grid lines across the plot at user x (or y) coordinates, each with a
// tick in the labels' ink at the bottom edge (or at x = tick_x).
void vertical_grid(cairo_t *cr, const style &s, const frame &f, const std::vector<double> &xs);
// The same grid only across the given spans, the ticks still at the bottom.
void vertical_grid(cairo_t *cr, const style &s, const frame &f, const std::vector<double> &xs,
                   const std::vector<y_span> &spans);
void horizontal_grid(cairo_t *cr, const style &s, const frame &f, const std::vector<double> &ys, double tick_x);

// A label centred on x with its baseline at y, moved inward to stay inside
// the area; dropped if it would touch anything placed before it.
bool place_centred(layout &l, plot_mark kind, const std::string &text, double x, double y);

// The tick label of a horizontal line at y, its text starting at x: just
// above the line, which would otherwise run through it, or else below.
bool place_line_label(layout &l, const std::string &text, double x, double y);

// Draws every label of `kind` placed in the layout, in the current font and ink.
void draw_labels(cairo_t *cr, const layout &l, plot_mark kind);

}  // namespace plot

#endif
