#include "engine/Step_exact_file.h"

#include "io/Number_format.h"
#include "io/Command_scope.h"
#include "engine/Step_figures.h"

std::string write_exact_step(const TFilter &f) {
    step_truth held = f.step_view;
    if (held.values.size() != grid_points) {
        TFilter copy = f;
        step_view_calc(copy);
        held = std::move(copy.step_view);
    }
    double t[grid_points];
    for (int i = 0; i < grid_points; i++) t[i] = i * f.tmax / 1000;
    command_scope step(&command_out(), command_files_dropped() ? command_scope::files::dropped : command_scope::files::written,
                       command_scope::begins::continued);
    output_file("step_exact.csv", csv_lines(t, held.values.data(), grid_points));
    step.commit();
    return step.take_warnings();
}
