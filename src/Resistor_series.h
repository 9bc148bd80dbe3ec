#ifndef TARNWICK_RESISTOR_SERIES_H
#define TARNWICK_RESISTOR_SERIES_H

// The resistor series of IEC 60063 that a circuit can be built from, and the
// E6 series its capacitors come from.

enum class resistor_series { exact, e96, e48, e24, e12 };

struct series_table {
    const double *values;   // one decade, ascending, from 1.0
    int count;
    const char *name;
};

series_table table_of(resistor_series s);   // exact: an empty table
series_table capacitor_series();            // E6

// The members of the table at or just below and at or just above v, in any
// decade; both are v itself when v is a member.
struct neighbours {
    double lower, upper;
};
neighbours neighbours_of(double v, const series_table &t);

// The member nearest to v in ratio.
double nearest_member(double v, const series_table &t);

#endif
