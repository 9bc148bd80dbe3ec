#ifndef TARNWICK_START_UP_H
#define TARNWICK_START_UP_H

// The banner on standard output, the first thing the program writes.
void print_banner();

// Standard output, GLib's printing with it, through a writer that keeps its
// first failure; a standard stream closed at start is given /dev/null, so
// that no file the program opens takes its place, and a closed standard
// output counts as failed. Call first.
void start_standard_output();

// Flushes standard output. On a failure, says "could not write standard
// output" on standard error, once, and gives exit status 1 where `status`
// was 0; at exit, a failure not yet said (GLib's --help exits by itself) is
// said and the process ends with status 1.
int finish_standard_output(int status);

#endif
