// The control window's program: the whole command line with the toolkit.
// tarnwick runs it in its place when a window is asked for.
#include <sys/prctl.h>

#include "cli/Command_line.h"
#include "ui/tarnwick.h"
#include "cli/Start_up.h"
#include "io/Stop_signals.h"

int main(int argc, char **argv) {
    // Run from a memory file its process would be named after the file's
    // descriptor: it keeps the program's name for ps and pkill.
    prctl(PR_SET_NAME, "tarnwick");
    start_standard_output();
    handle_stop_signals();
    return finish_standard_output(command_line(argc, argv, {tarnwick_main, toolkit_options}));
}
