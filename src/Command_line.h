#ifndef TARNWICK_COMMAND_LINE_H
#define TARNWICK_COMMAND_LINE_H

#include "Design_command.h"

// Opens the control window, with the controls of a design file when
// `initial` is not null; returns the process's exit status.
using window_entry = int (*)(int argc, char **argv, const controls *initial);

// The program's command line:
//   tarnwick [FILE.tarnwick]          the control window, through `window`
//   tarnwick design [OPTION...]       one design command, without a display
//   tarnwick plot VIEW --out FILE     one plot into a PNG, SVG or PDF file
//   tarnwick --help | --version
// Exit status 0 when done, 1 when the design was refused or a file could
// not be written, 2 for a usage error or a design file that cannot be read.
int command_line(int argc, char **argv, window_entry window);

constexpr int exit_refused = 1;
constexpr int exit_usage = 2;

#endif
