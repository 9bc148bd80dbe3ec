/*
 * Passes the command line to tarnwick_main and returns its result.
 */
#include "Drawing.h"

int main(int argc, char **argv) { return tarnwick_main(argc, argv); }
