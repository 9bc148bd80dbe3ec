#include <gtk/gtk.h>

#include "Command_line.h"

int tarnwick_main(int argc, char **argv);

static int open_window(int argc, char **argv, const controls *) { return tarnwick_main(argc, argv); }
static GOptionGroup *toolkit_options() { return gtk_get_option_group(FALSE); }

int main(int argc, char **argv) { return command_line(argc, argv, {open_window, toolkit_options}); }
