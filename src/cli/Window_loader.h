#ifndef TARNWICK_WINDOW_LOADER_H
#define TARNWICK_WINDOW_LOADER_H

#include "cli/Command_line.h"

// The control window is a program of its own, tarnwick-window, linked with
// the toolkit and carried at the end of this executable (or installed beside
// it). Asking for the window or for the toolkit's options runs it in this
// process's place with the same arguments, so that the commands without a
// window never map the toolkit. `argv` is kept for that, and which of the
// standard descriptors were closed, to hand them over closed.
window_entry window_by_exec(int argc, char **argv);

#endif
