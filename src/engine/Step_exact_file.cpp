#include "engine/Step_exact_file.h"

#include "io/Number_format.h"
#include "io/Output_file.h"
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
    take_warnings();
    output_file("step_exact.csv", csv_lines(t, held.values.data(), grid_points));
    return take_warnings();
}
