#ifndef TARNWICK_TARNWICK_H
#define TARNWICK_TARNWICK_H

// The program with its windows, as the command line starts it.

#include <glib.h>

#include "cli/Design_command.h"

// The control window, shown; its info bar and the graphics and realisation
// windows follow, hidden, once it has been painted (or with the first command
// before that).
void build_ui();
// The controls set to a design's, as "Open…" sets them.
void show_design(const controls &c);
// The toolkit's own command-line options (--display and the like).
GOptionGroup *toolkit_options();
// The program with its windows; with `initial`, the controls show that design.
int tarnwick_main(int argc, char **argv, const controls *initial);

#endif
