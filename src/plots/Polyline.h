#ifndef TARNWICK_POLYLINE_H
#define TARNWICK_POLYLINE_H

#include <vector>

struct plot_point {
    double x, y;   // in the user space the caller set up
};

// The points a polyline needs to stay within `tolerance` of every point
// given (Douglas and Peucker): the first and the last, and each that lies
// further than that from the chord of the ones kept around it. A stroke
// costs by the segment, and a curve sampled finer than its pixels is mostly
// straight runs.
std::vector<plot_point> simplified(const std::vector<plot_point> &points, double tolerance);

#endif
