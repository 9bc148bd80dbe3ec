/*
 * Keeps the benchmark report apart from program output: the reporter writes to std::cerr, and
 * descriptor 1 is pointed at /dev/null before the benchmarks run.
 */
#include "bench_support.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

constexpr int iterations_per_log_truncation = 256;

void truncate_log_now_and_then(benchmark::State &state, int iteration) {
    // Counting from 1, passes 256, 512 and so on truncate; the others return without pausing the
    // timer.
    if (iteration % iterations_per_log_truncation != 0) return;
    state.PauseTiming();
    std::FILE *f = std::fopen("./tarnwick.log", "w");
    if (f) std::fclose(f);
    state.ResumeTiming();
}

void discard_standard_output() {
    // Text still buffered here would otherwise follow the descriptor to /dev/null.
    std::fflush(stdout);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd < 0) return;
    dup2(null_fd, STDOUT_FILENO);
    close(null_fd);
}

int run_registered_benchmarks(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    discard_standard_output();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
