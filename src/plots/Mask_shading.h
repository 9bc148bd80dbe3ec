#ifndef TARNWICK_MASK_SHADING_H
#define TARNWICK_MASK_SHADING_H

#include <cairo.h>

#include <string>
#include <vector>

#include "engine/Calcs.h"

// The forbidden regions of the record's judged specification shaded through
// the view's maps from Hz and dB to the page, clipped to [x0, x1] x [y_top,
// y_bottom]; nothing without one.
template <class X, class Y>
void shade_mask(cairo_t *cr, const TFilter &d, X x_of, Y y_of, double x0, double x1, double y_top, double y_bottom) {
    cairo_save(cr);
    cairo_rectangle(cr, x0, y_top, x1 - x0, y_bottom - y_top);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0.85, 0.2, 0.2, 0.3);
    if (d.specification.judged)
        for (const mask_region &r : d.specification.regions) {
            const double xa = x_of(r.hz_lo), xb = x_of(r.hz_hi);
            const double ya = y_of(r.db_hi), yb = y_of(r.db_lo);
            cairo_rectangle(cr, xa, ya, xb - xa, yb - ya);
        }
    cairo_fill(cr);
    cairo_restore(cr);
}

// The read-out's line for the specification: the design's worst margin and
// where, and after a synthesis the verdict on the circuit as built; none
// without a specification.
std::vector<std::string> mask_readouts(const TFilter &d);

#endif
