#include "Command_line.h"

int tarnwick_main(int argc, char **argv);

static int window(int argc, char **argv, const controls *) { return tarnwick_main(argc, argv); }

int main(int argc, char **argv) { return command_line(argc, argv, window); }
