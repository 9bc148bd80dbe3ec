#ifndef TARNWICK_PREFERRED_VALUES_H
#define TARNWICK_PREFERRED_VALUES_H

#include "engine/Enums.h"

// The E-series of preferred component values (ee: engine/Enums.h).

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

// The tables of the resistor series (engine/Enums.h).
series resistor_table(resistor_series s);   // exact: an empty table
const char *series_name(resistor_series s); // "Exact", "E96", ...

// The members at or just below and at or just above v, in any decade; both
// are v itself when v is a member.
struct neighbours {
    double lower, upper;
};
neighbours neighbours_of(double v, const series &t);
// The member nearest to v in ratio, in any decade.
double nearest_member(double v, const series &t);

#endif
