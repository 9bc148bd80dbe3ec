#include "plots/Plot_marks.h"

#include "io/Engineering_format.h"

namespace plot {

// The slider's cursor; vertical bar from yc - half to yc + half.
void cursor_cross(cairo_t *cr, const frame &f, double xc, double yc, double half) {
    line(cr, xc - 0.04 * f.width, yc, xc + 0.04 * f.width, yc);
    line(cr, xc, yc - half, xc, yc + half);
}

int cursor_index(cursor_position at) { return static_cast<int>(at); }

double cursor_x(const frame &f, cursor_position at) { return f.left + at * f.width / 1000; }

// ---------------------------------------------------------------- scales

// Grid, ticks and labels along the bottom edge for values at user x.
void bottom_scale(cairo_t *cr, layout &l, const style &s, const std::vector<double> &values,
                  const std::vector<double> &xs, const char *unit) {
    vertical_grid(cr, s, l.area(), xs);
    for (size_t i = 0; i < xs.size(); i++)
        place_centred(l, plot_mark::tick_label, tick_label(values[i], unit), xs[i], l.area().clip_y2 - bottom_label_lift);
}

void left_scale(cairo_t *cr, layout &l, const style &s, const std::vector<std::string> &labels,
                const std::vector<double> &ys, double axis_x) {
    horizontal_grid(cr, s, l.area(), ys, axis_x);
    for (size_t i = 0; i < ys.size(); i++)
        place_line_label(l, labels[i], axis_x + side_label_gap, ys[i]);
}

void draw_scale_labels(cairo_t *cr, const layout &l, const style &s) {
    cairo_save(cr);
    set_ink(cr, s.labels);
    cairo_set_font_size(cr, label_font_size);
    draw_labels(cr, l, plot_mark::tick_label);
    draw_labels(cr, l, plot_mark::caption);
    cairo_restore(cr);
}

// The read-out lines go into the layout before the scales, which keep clear
// of them; the first is drawn where and when the plot always drew it, the
// further ones with the scales, under what the plot always drew.
void add_readouts(cairo_t *cr, layout &l, const frame &f, const std::string &first, const std::vector<std::string> &further) {
    cairo_save(cr);
    cairo_set_font_size(cr, readout_font_size);
    l.add(plot_mark::readout, l.text_box(f.left, readout_y(f), first), first);
    for (size_t i = 0; i < further.size(); i++)
        l.add(plot_mark::readout, l.text_box(f.left, readout_y(f) + (i + 1) * second_line_gap, further[i]), further[i]);
    cairo_restore(cr);
}

void draw_further_readouts(cairo_t *cr, const frame &f, rgb ink, const std::vector<std::string> &further) {
    cairo_save(cr);
    cairo_set_font_size(cr, readout_font_size);
    set_ink(cr, ink);
    for (size_t i = 0; i < further.size(); i++)
        show_text_at(cr, f.left, readout_y(f) + (i + 1) * second_line_gap, further[i].c_str());
    cairo_restore(cr);
}

}  // namespace plot
