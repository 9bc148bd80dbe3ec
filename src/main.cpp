#include "Command_line.h"
#include "Drawing.h"

int main(int argc, char **argv) { return command_line(argc, argv, {tarnwick_main, toolkit_options}); }
