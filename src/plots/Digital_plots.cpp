/*
 * Paints the digital filter's curve, its samples and its z-plane with cairo. The curve and sample
 * painters take points already mapped to the page, while the z-plane maps the roots itself through
 * a z_view. The same two helpers paint both the whole plane and the magnified corner, so that only
 * the view passed to them differs. The helpers leave colour and line width changed; the public
 * painters save and restore the state around them.
 */
#include "plots/Digital_plots.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <utility>

#include "io/Constants.h"

namespace {

constexpr const char *font = "NimbusSans-Regular";
constexpr double z_font_size = 14;          // pixels
constexpr double crowded = 0.25;            // pole spread, of the unit radius, that earns a magnified view
constexpr double mark = 6;                  // half a cross, a ring's radius, pixels

void digital_ink(cairo_t *cr) { cairo_set_source_rgb(cr, digital_ink_r, digital_ink_g, digital_ink_b); }

// A square view of the z-plane: centre (cx, cy) in pixels at value `origin`,
// `scale` pixels per unit.
struct z_view {
    double cx, cy, scale;
    std::complex<double> origin;
    double x(std::complex<double> z) const { return cx + (z.real() - origin.real()) * scale; }
    // The imaginary part is subtracted because cairo's y grows downwards: with scale 50 and origin
    // 0, the root 0.5i lies 25 pixels above cy.
    double y(std::complex<double> z) const { return cy - (z.imag() - origin.imag()) * scale; }
};

// Only adds to the path, so that paint_roots can stroke all the crosses at once.
void cross(cairo_t *cr, double x, double y) {
    cairo_move_to(cr, x - mark, y - mark);
    cairo_line_to(cr, x + mark, y + mark);
    cairo_move_to(cr, x - mark, y + mark);
    cairo_line_to(cr, x + mark, y - mark);
}

void ring(cairo_t *cr, double x, double y) {
    // Without a new sub-path cairo_arc would draw a line from the current point to the start of
    // the ring.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, mark, 0, two_pi);
}

// Coinciding zeros (every low-pass zero sits at -1) are drawn once, with
// their number beside them.
std::map<std::pair<double, double>, int> grouped_zeros(const digital_curves &c) {
    std::map<std::pair<double, double>, int> zeros;
    for (const std::complex<double> &z : c.zeros) {
        // Nine decimals make zeros that differ only by rounding error share a key: -1.0000000002
        // and -1 both count as -1.
        const double re = std::round(z.real() * 1e9) / 1e9, im = std::round(z.imag() * 1e9) / 1e9;
        // Adding 0.0 turns a negative zero into a plain one. A new key starts at 0, so its first
        // zero makes it 1.
        zeros[{re, im + 0.0}]++;
    }
    return zeros;
}

void paint_roots(cairo_t *cr, const z_view &v, const digital_curves &c) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.5);
    for (const std::complex<double> &p : c.poles) cross(cr, v.x(p), v.y(p));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    char text[16];
    for (const auto &[z, n] : grouped_zeros(c)) {
        const std::complex<double> at(z.first, z.second);
        ring(cr, v.x(at), v.y(at));
        cairo_stroke(cr);
        // A lone zero gets no number. The text uses the font that paint_z_plane selected.
        if (n > 1) {
            std::snprintf(text, sizeof text, "%d", n);
            cairo_move_to(cr, v.x(at) + mark + 2, v.y(at) - mark - 2);
            cairo_show_text(cr, text);
        }
    }
}

void paint_circle_and_axes(cairo_t *cr, const z_view &v, double x0, double y0, double x1, double y1) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x0, v.y(0));
    cairo_line_to(cr, x1, v.y(0));
    cairo_move_to(cr, v.x(0), y0);
    cairo_line_to(cr, v.x(0), y1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    // The scale is pixels per unit, so as a radius it gives the unit circle.
    cairo_arc(cr, v.x(0), v.y(0), v.scale, 0, two_pi);
    cairo_stroke(cr);
}

}  // namespace

void paint_digital_curve(cairo_t *cr, const std::vector<plot_point> &points, double width) {
    // The first point is read without a further check below.
    if (points.empty()) return;
    cairo_save(cr);
    digital_ink(cr);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); i++) cairo_line_to(cr, points[i].x, points[i].y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paint_digital_samples(cairo_t *cr, const std::vector<plot_point> &points, double radius) {
    // Dots closer than three radii become a line: at radius 2, points 5 pixels apart are joined,
    // since 5 < 6. Only the first gap is measured, so the points are taken to be evenly spaced.
    if (points.size() > 1 && std::fabs(points[1].x - points[0].x) < 3 * radius) {
        paint_digital_curve(cr, points, radius);
        return;
    }
    cairo_save(cr);
    digital_ink(cr);
    for (const plot_point &p : points) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.x, p.y, radius, 0, two_pi);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

void paint_z_plane(cairo_t *cr, double width, double height, const digital_curves &c, double samplingfreq) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.8);
    cairo_paint(cr);
    cairo_select_font_face(cr, font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, z_font_size);

    // The factor leaves room around the circle: on 400 by 300 pixels the radius is 114, and the
    // circle takes 228 of the 300.
    const double radius = 0.38 * std::fmin(width, height);
    const z_view whole{width / 2, height / 2, radius, 0};
    paint_circle_and_axes(cr, whole, 0, 0, width, height);
    paint_roots(cr, whole, c);

    cairo_set_source_rgb(cr, 0, 0, 0);
    char text[96];
    std::snprintf(text, sizeof text, "z-plane, fs = %g Hz", samplingfreq);
    cairo_move_to(cr, 10, 10 + z_font_size);
    cairo_show_text(cr, text);

    // The poles' spread; a small one gets a magnified view in a corner.
    double lo_re = 2, hi_re = -2, lo_im = 2, hi_im = -2;
    // The limits start crossed over, so that the first pole replaces both ends of each.
    for (const std::complex<double> &p : c.poles) {
        lo_re = std::fmin(lo_re, p.real());
        hi_re = std::fmax(hi_re, p.real());
        lo_im = std::fmin(lo_im, p.imag());
        hi_im = std::fmax(hi_im, p.imag());
    }
    const double spread = std::fmax(hi_re - lo_re, hi_im - lo_im);
    // Without poles the limits stay crossed and the spread is -4, which would pass the second
    // test; hence the test for empty.
    if (!c.poles.empty() && spread < crowded) {
        const double side = 0.4 * std::fmin(width, height), x0 = width - side - 10, y0 = height - side - 10;
        // Keep the unit circle's nearest arc in the view: it is what the poles approach.
        const std::complex<double> centre((lo_re + hi_re) / 2, (lo_im + hi_im) / 2);
        // The tiny addend keeps the span above zero, and so the division below finite, when the
        // poles coincide on the unit circle itself.
        const double span = std::fmax(spread, 1 - std::abs(centre) + spread / 2) * 1.4 + 1e-12;
        const z_view zoom{x0 + side / 2, y0 + side / 2, side / span, centre};
        cairo_rectangle(cr, x0, y0, side, side);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.9);
        // The preserving calls keep the rectangle as the path, so that it is filled, outlined and
        // then made the clip without being built again.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        paint_circle_and_axes(cr, zoom, x0, y0, x0 + side, y0 + side);
        paint_roots(cr, zoom, c);
        // Ends the clip: the caption sits above the box and would be cut away by it.
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // The factor compares the two views' pixels per unit: 570 in the corner against 114 in the
        // whole plane reads x5.
        std::snprintf(text, sizeof text, "poles, x%.3g", zoom.scale / radius);
        cairo_move_to(cr, x0 + 4, y0 - 4);
        cairo_show_text(cr, text);
    }
    cairo_restore(cr);
}
