/*
 * Pairs a step response's closed-form values with their time grid and writes them as CSV inside a
 * command scope, whose warnings become the result.
 */
#include "engine/Step_exact_file.h"

#include "io/Number_format.h"
#include "io/Command_scope.h"
#include "engine/Step_figures.h"

std::string write_exact_step(const TFilter &f, const step_truth &truth) {
    // Any size other than grid_points, not only an empty one, forces recomputation, because
    // csv_lines is handed a bare pointer and that count.
    const step_truth held = truth.values.size() == grid_points ? truth : step_view_of(f);
    double t[grid_points];
    for (int i = 0; i < grid_points; i++) t[i] = i * f.tmax / 1000;
    command_scope step(&command_out(), command_files_dropped() ? command_scope::files::dropped : command_scope::files::written,
                       command_scope::begins::continued);
    output_file("step_exact.csv", csv_lines(t, held.values.data(), grid_points));
    step.commit();
    return step.take_warnings();
}
