#ifndef TARNWICK_VIEW_CALC_H
#define TARNWICK_VIEW_CALC_H

// What a view draws beyond the record's own responses is computed when the
// view comes into the window (or a plot of it goes to a file), once for all
// its redraws; the painters only paint it.

#include "plots/Plots.h"

// The caches that view v draws, computed for design f: the true step
// response for a step view, the log view's responses, the linear Bode view's
// design at its true gain, the digital filter's curves and roots.
void view_calc(view v, const TFilter &f, view_caches &caches);

#endif
