/*
 * Sets up standard output and signal handling before the command runs; finish_standard_output
 * supplies the exit status.
 */
#include "Command_line.h"
#include "Drawing.h"
#include "Start_up.h"
#include "Stop_signals.h"

int main(int argc, char **argv) {
    start_standard_output();
    handle_stop_signals();
    return finish_standard_output(command_line(argc, argv, {tarnwick_main, toolkit_options}));
}
