#ifndef TARNWICK_COMMAND_LINE_H
#define TARNWICK_COMMAND_LINE_H

#include "cli/Design_command.h"

#include <glib.h>

// The control window: `open` shows it, with the controls of a design file
// when `initial` is not null, and returns the process's exit status;
// `options`, when not null, gives the toolkit's own options (--display and
// the like), parsed only when the command line holds one of them.
struct window_entry {
    int (*open)(int argc, char **argv, const controls *initial);
    GOptionGroup *(*options)();
};

// The program's command line:
//   tarnwick [FILE.tarnwick]          the control window, through `window`
//   tarnwick design [OPTION...]       one design command, without a display
//   tarnwick plot VIEW --out FILE     one plot into a PNG, SVG or PDF file
//   tarnwick --help | --version
//   tarnwick orders --pass .. --stop .. --ap .. --as ..   the order table
// Exit status 0 when done, 1 when the design was refused or a file could
// not be written, 2 for a usage error or a design file that cannot be read,
// 3 when a design misses its specification or a Monte Carlo yield falls short
// of --min-yield.
int command_line(int argc, char **argv, window_entry window);

constexpr int exit_refused = 1;
constexpr int exit_usage = 2;
constexpr int exit_unmet = 3;   // the design, or the circuit as built, misses its specification
// The Monte Carlo yield fell short of --min-yield.
constexpr int exit_below_yield = 3;

#endif
