#ifndef TARNWICK_GRADE_TABLE_H
#define TARNWICK_GRADE_TABLE_H

#include <vector>

#include "circuits/Monte_carlo.h"

// The yield for each offered resistor grade with each capacitor grade, the
// distribution and GBW spread as set; the same seed and runs for every cell.
struct grade_yield {
    double r, c;  // fractions
    double yield, yield_low, yield_high;
};
// At most this many runs a cell, so that the table costs 20 such runs.
constexpr long most_grade_runs = 10000;
std::vector<grade_yield> grade_table(const monte_carlo_plan &plan, const tolerances &set,
                                     const monte_carlo_options &o);

#endif
