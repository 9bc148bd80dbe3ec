/*
 * Repeats the Monte Carlo for each pairing of resistor and capacitor grade and lists the yields,
 * the capacitor grade changing fastest. A cancelled cell empties the whole table.
 */
#include "circuits/Grade_table.h"

#include <algorithm>

std::vector<grade_yield> grade_table(const monte_carlo_plan &plan, const tolerances &set,
                                     const monte_carlo_options &o) {
    monte_carlo_options cell = o;
    cell.runs = std::min(o.runs, most_grade_runs);
    cell.keep_figures = false;
    cell.envelope = false;
    cell.progress = nullptr;
    std::vector<grade_yield> table;
    for (double r : resistor_grades)
        for (double c : capacitor_grades) {
            tolerances t = set;
            // Grades are in percent and tolerances are fractions: 5 becomes 0.05.
            t.r = r / 100;
            t.c = c / 100;
            const monte_carlo_result m = monte_carlo(plan, t, cell);
            if (m.cancelled) return {};
            table.push_back({t.r, t.c, m.yield, m.yield_low, m.yield_high});
        }
    return table;
}
