/*
 * Samples the filter's exact step response over f.tmax, which step_calc must have set, and returns
 * the warnings from writing it as CSV.
 */
#include "Step_exact_file.h"

#include "Number_format.h"
#include "Output_file.h"
#include "Step_figures.h"

std::string write_exact_step(const TFilter &f) {
    double t[grid_points], values[grid_points];
    exact_step(step_system(f), f.fclass, f.tmax, values);
    for (int i = 0; i < grid_points; i++) t[i] = i * f.tmax / 1000;
    take_warnings();
    output_file("step_exact.csv", csv_lines(t, values, grid_points));
    return take_warnings();
}
