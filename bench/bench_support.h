#ifndef TARNWICK_BENCH_SUPPORT_H
#define TARNWICK_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

// Every engine operation appends to "./tarnwick.log"; emptying it now and
// then, outside the timed region, keeps a long run from filling the disk.
void truncate_log_now_and_then(benchmark::State &state, int iteration);

// What the program prints on standard output goes nowhere from here on.
void discard_standard_output();

// Runs the registered benchmarks with the report on standard error, so that
// what the program prints on standard output can be thrown away without it.
int run_registered_benchmarks(int argc, char **argv);

#endif
