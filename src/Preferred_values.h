#ifndef TARNWICK_PREFERRED_VALUES_H
#define TARNWICK_PREFERRED_VALUES_H

// The E-series of preferred component values.

enum ee { _e6 = 0, _e12 = 1, _e24 = 2 };

// One decade of a series, closed by the first value of the next decade so
// that the last member has an upper neighbour: `count` members and the 10.
struct series {
    const double *values;
    int count;
};
series preferred_series(ee e);

// The member of the series nearest in ratio to v, at v's decade.
double nearest(double v, ee e1);
// E6 by thresholds at the geometric means of neighbours.
double Fn_e6(double c);

#endif
