/*
 * Sets up a plot's coordinates, strokes its curves and grids, and finds room for its texts. set_up
 * takes cairo from the caller's units to the plot's and returns the frame whose edges the other
 * functions use. A layout measures each text and keeps its box in device units; `place` refuses
 * one that leaves the area or comes too near an earlier one, so what is placed first wins.
 * draw_labels paints the kept texts later, and needs the font size they were placed with.
 */
#include "plots/Plot_frame.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plot {

namespace {

locale_t c_locale() {
    // Made at the first call and kept for the life of the process, so that each c_numbers only
    // switches to it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// The corners of the whole area in the plot's user units: the layout follows
// them, not the clip, so that a partial redraw only cuts the same picture.
void area_extents(cairo_t *cr, plot_size area, double x0, double y0, frame &f) {
    double x1 = x0 + area.width, y1 = y0 + area.height;
    // Converts with the matrix in force, so it must run after set_up has moved and scaled the
    // axes.
    cairo_device_to_user(cr, &x0, &y0);
    cairo_device_to_user(cr, &x1, &y1);
    f.clip_x1 = x0;
    f.clip_y1 = y0;
    f.clip_x2 = x1;
    f.clip_y2 = y1;
}

bool overlap(const plot_box &a, const plot_box &b) {
    // The comparisons are strict: boxes that only touch do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

constexpr double tick_length = 0.08;
constexpr double label_margin = 0.04;    // between a label and the area's edge
constexpr double text_gap = 2;           // device units around a text

}  // namespace

// Switches the locale of the calling thread only and remembers the one before. Nested objects must
// end in reverse order, as scopes do.
c_numbers::c_numbers() : previous_(uselocale(c_locale())) {}
c_numbers::~c_numbers() { uselocale(previous_); }

void set_ink(cairo_t *cr, rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

frame set_up(cairo_t *cr, const style &s, plot_size area) {
    // Cairo reads the width in the units in force when a stroke is made, so the scaling below
    // applies to it.
    cairo_set_line_width(cr, line_width);
    set_ink(cr, s.background);
    cairo_paint(cr);

    double x0 = 0, y0 = 0;
    // The area's corner in device units, taken before the translation and scaling change what (0,
    // 0) means.
    cairo_user_to_device(cr, &x0, &y0);
    cairo_translate(cr, origin_offset, origin_offset);
    cairo_scale(cr, pixels_per_unit, pixels_per_unit);

    frame f;
    area_extents(cr, area, x0, y0, f);
    set_ink(cr, s.ink);
    cairo_select_font_face(cr, font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, s.font_size);

    f.left = f.clip_x1 + (f.clip_x2 - f.clip_x1) / 100;
    f.width = s.full_clip_width ? f.clip_x2 - f.clip_x1 : f.clip_x2 - f.left;
    f.height = s.negative_height ? f.clip_y1 - f.clip_y2 : f.clip_y2 - f.clip_y1;
    f.yy = (2 * f.clip_y1 + f.clip_y2) / 3;
    return f;
}

// Only adds to the path; the caller strokes, and can gather many lines into one stroke.
void line(cairo_t *cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// Simplified in runs of this many samples, each run's ends kept: cairo cuts a
// segment that crosses the clip's edge there, and a long one then rounds
// differently from the same segment drawn whole, so that a partial redraw
// would not match the full one.
constexpr std::size_t curve_run = 32;

void stroke_curve(cairo_t *cr, const std::vector<plot_point> &points) {
    // There must be at least one point.
    std::vector<plot_point> kept{points.front()};
    // Neighbouring runs share an end: 100 points give the runs 0 to 32, 32 to 64, 64 to 96 and 96
    // to 99.
    for (std::size_t a = 0; a + 1 < points.size(); a += curve_run) {
        const std::size_t b = std::min(points.size() - 1, a + curve_run);
        const std::vector<plot_point> run = simplified({points.begin() + a, points.begin() + b + 1}, curve_tolerance);
        // A run's first point was already kept as the end of the run before, so it is skipped.
        kept.insert(kept.end(), run.begin() + 1, run.end());
    }
    cairo_move_to(cr, kept[0].x, kept[0].y);
    for (std::size_t i = 1; i < kept.size(); i++) cairo_line_to(cr, kept[i].x, kept[i].y);
    cairo_stroke(cr);
}

void show_text_at(cairo_t *cr, double x, double y, const char *text) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

// A tenth of the way down the area: from 0 to 10, the baseline is at 1.
double readout_y(const frame &f) { return 0.9 * f.clip_y1 + 0.1 * f.clip_y2; }

layout::layout(cairo_t *cr, const frame &f)
    : cr_(cr), scratch_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)), measuring_(cairo_create(scratch_)), f_(f) {}

layout::~layout() {
    // The layout owns both the measuring context and its one-pixel surface; the plot's own context
    // stays the caller's.
    cairo_destroy(measuring_);
    cairo_surface_destroy(scratch_);
}

// The plot's matrix is the same for every text; the font size is the key.
const cairo_text_extents_t &layout::extents(const std::string &text) const {
    cairo_matrix_t font;
    cairo_get_font_matrix(cr_, &font);
    // The font face is not in the key, so it must stay the same for as long as the layout is used.
    auto key = std::make_pair(font.xx, text);
    auto found = measured_.find(key);
    if (found != measured_.end()) return found->second;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // With the plot's matrix and font copied over, the extents come out in the plot's own units.
    cairo_set_matrix(measuring_, &m);
    cairo_set_font_face(measuring_, cairo_get_font_face(cr_));
    cairo_set_font_matrix(measuring_, &font);
    cairo_text_extents_t e;
    cairo_text_extents(measuring_, text.c_str(), &e);
    return measured_[key] = e;
}

plot_box layout::user_box(double x0, double y0, double x1, double y1) const {
    cairo_user_to_device(cr_, &x0, &y0);
    cairo_user_to_device(cr_, &x1, &y1);
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

plot_box layout::text_box(double x, double y, const std::string &text) const {
    const cairo_text_extents_t &e = extents(text);
    // The bearings lead from the text's origin on the baseline to the corner of its ink, so the
    // box holds the ink and not the blank around it.
    return user_box(x + e.x_bearing, y + e.y_bearing, x + e.x_bearing + e.width, y + e.y_bearing + e.height);
}

double layout::text_width(const std::string &text) const {
    return extents(text).x_advance;
}

// The bearing is negative for ink above the baseline, hence the sign.
double layout::text_ascent(const std::string &text) const { return -extents(text).y_bearing; }

bool layout::inside(const plot_box &b) const {
    plot_box area = user_box(f_.clip_x1, f_.clip_y1, f_.clip_x2, f_.clip_y2);
    return b.x0 >= area.x0 && b.y0 >= area.y0 && b.x1 <= area.x1 && b.y1 <= area.y1;
}

// Texts keep a little air between them.
bool layout::clear(const plot_box &b) const {
    // Only the new box is padded, which leaves at least two device units between texts; the area's
    // edge is tested without padding.
    plot_box padded{b.x0 - text_gap, b.y0 - text_gap, b.x1 + text_gap, b.y1 + text_gap};
    return inside(b) && std::none_of(items_.begin(), items_.end(),
                                     [&padded](const plot_item &i) { return overlap(i.box, padded); });
}

void layout::add(plot_mark kind, const plot_box &b, const std::string &text, double x, double y) {
    // Both lists grow together, because draw_labels finds a text's origin by the index of its
    // item.
    items_.push_back({kind, b, text});
    origins_.push_back({x, y});
}

bool layout::place(plot_mark kind, const std::string &text, const std::vector<std::pair<double, double>> &starts) {
    // The starts are tried in order of preference. If none is clear, nothing is recorded.
    for (const auto &s : starts) {
        plot_box b = text_box(s.first, s.second, text);
        if (clear(b)) {
            add(kind, b, text, s.first, s.second);
            return true;
        }
    }
    return false;
}

bool place_centred(layout &l, plot_mark kind, const std::string &text, double x, double y) {
    double w = l.text_width(text), start = x - w / 2;
    // A text too near an edge is shifted inwards: 2 wide and centred on 9.5, with the edge at 10,
    // it starts at 7.96 instead of 8.5. The left edge is applied last and so wins for a text that
    // is too wide, which `place` then refuses.
    start = std::min(start, l.area().clip_x2 - label_margin - w);
    start = std::max(start, l.area().clip_x1 + label_margin);
    return l.place(kind, text, {{start, y}});
}

bool place_line_label(layout &l, const std::string &text, double x, double y) {
    // Above the line first, then below it.
    return l.place(plot_mark::tick_label, text, {{x, y - label_rise}, {x, y + label_drop}});
}

namespace {

// Grid lines one device pixel wide through the centres of the pixels their
// ends fall in, without antialiasing: crisp, and filled as whole pixels,
// where an antialiased line across the area costs a span on every row.
void grid_lines(cairo_t *cr, rgb ink, std::vector<std::array<double, 4>> ends) {
    for (auto &e : ends) {
        cairo_user_to_device(cr, &e[0], &e[1]);
        cairo_user_to_device(cr, &e[2], &e[3]);
        const bool vertical = e[0] == e[2];
        for (int k : {0, 2}) {
            // Across its direction a line goes to a pixel's centre, and its ends go to pixel
            // edges: a vertical line at x 10.3 is drawn at 10.5.
            e[k] = vertical ? std::floor(e[k]) + 0.5 : std::round(e[k]);
            e[k + 1] = vertical ? std::round(e[k + 1]) : std::floor(e[k + 1]) + 0.5;
        }
    }
    cairo_save(cr);
    // The ends are in device units by now, and the plot's matrix would transform them a second
    // time.
    cairo_identity_matrix(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    set_ink(cr, ink);
    for (const auto &e : ends) line(cr, e[0], e[1], e[2], e[3]);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void vertical_grid(cairo_t *cr, const style &s, const frame &f, const std::vector<double> &xs) {
    vertical_grid(cr, s, f, xs, {{f.clip_y1, f.clip_y2}});
}

void vertical_grid(cairo_t *cr, const style &s, const frame &f, const std::vector<double> &xs,
                   const std::vector<y_span> &spans) {
    std::vector<std::array<double, 4>> ends;
    for (const y_span &span : spans)
        for (double x : xs) ends.push_back({x, span.top, x, span.bottom});
    grid_lines(cr, s.grid, ends);
    cairo_save(cr);
    cairo_set_line_width(cr, line_width);
    set_ink(cr, s.labels);
    // The ticks stand on the area's bottom edge, once for each x however many spans there are.
    for (double x : xs) line(cr, x, f.clip_y2, x, f.clip_y2 - tick_length);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void horizontal_grid(cairo_t *cr, const style &s, const frame &f, const std::vector<double> &ys, double tick_x) {
    std::vector<std::array<double, 4>> ends;
    // The lines cross the whole area; only the ticks start at `tick_x`.
    for (double y : ys) ends.push_back({f.clip_x1, y, f.clip_x2, y});
    grid_lines(cr, s.grid, ends);
    cairo_save(cr);
    cairo_set_line_width(cr, line_width);
    set_ink(cr, s.labels);
    for (double y : ys) line(cr, tick_x, y, tick_x + tick_length, y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void draw_labels(cairo_t *cr, const layout &l, plot_mark kind) {
    for (size_t i = 0; i < l.items().size(); i++)
        if (l.items()[i].kind == kind) show_text_at(cr, l.origin(i).first, l.origin(i).second, l.items()[i].text.c_str());
}

}  // namespace plot
