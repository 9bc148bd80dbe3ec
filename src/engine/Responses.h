#ifndef TARNWICK_RESPONSES_H
#define TARNWICK_RESPONSES_H

// The frequency and step responses on grids of grid_points points, and
// their files "./bode.csv" and "./step.csv" (TFilter::step_calc in
// Responses.cpp).

struct TFilter;

void bode_calc(TFilter &filter);

#endif
