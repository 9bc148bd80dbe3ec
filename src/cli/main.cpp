/*
 * Runs the command between setting up standard output and flushing it, so that a failed write can
 * still change the exit status.
 */
#include "cli/Command_line.h"
#include "cli/Start_up.h"
#include "io/Stop_signals.h"
#include "cli/Window_loader.h"

int main(int argc, char **argv) {
    const window_entry window = window_by_exec(argc, argv);   // before the closed descriptors are filled
    start_standard_output();
    handle_stop_signals();
    return finish_standard_output(command_line(argc, argv, window));
}
