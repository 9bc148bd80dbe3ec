#ifndef TARNWICK_PLOTS_H
#define TARNWICK_PLOTS_H

// The plots of a design, painted on any cairo context: a window's, an image,
// an SVG or a PDF surface. They read the record and never change it.

#include <cairo.h>

#include "Calcs.h"

// What the graphics window shows.
enum class view { none, poles, step, bode, z_plane };

// The size of the area a plot is laid out for, in the context's units.
struct plot_size {
    double width, height;
};

// The slider's value, 0 to 990: a thousandth of the horizontal axis per unit,
// and truncated, the index into the response arrays.
using cursor_position = double;

// One signature for every painter; the pole plot has no cursor.
void Draw_poles(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor);
void DrawStep(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor);
void DrawBode(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor);

// The digital filter's poles and zeros (a design the Discrete circuit has
// synthesised; nothing else has them).
void Draw_z_plane(cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor);

// The painter of a view; view::none paints nothing.
void paint(view v, cairo_t *cr, plot_size area, const TFilter &f, cursor_position cursor);

// The pole plot's scale: 4/3 of the largest of 0, every -Re(pole) and every Im(pole).
double scale(const TFilter &f);

#endif
