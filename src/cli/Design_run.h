#ifndef TARNWICK_DESIGN_RUN_H
#define TARNWICK_DESIGN_RUN_H

#include "cli/Command_request.h"
#include "plots/Plots.h"

// The data strings of the "Freq" and "Synth" buttons.
constexpr const char *freq_string = "F-d\n";
constexpr const char *synth_string = "Syn\n";

// A plot to draw after the design: the view and its size.
struct plot_job {
    view shows;
    int width, height;
};

// One design command of the command line: the button's design (after
// "Synth" with --synth for a plot), the Monte Carlo runs, the plot; its
// report on standard output (standard error when that is the JSON's), its
// notes, refusal and warnings on standard error; the exit status.
int run_design(const request &r, const char *dstring, const plot_job *plot = nullptr);

#endif
