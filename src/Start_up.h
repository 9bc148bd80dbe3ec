#ifndef TARNWICK_START_UP_H
#define TARNWICK_START_UP_H

constexpr const char *program_version = "2.2";

// The banner on standard output, the first thing the program writes.
void print_banner();

#endif
