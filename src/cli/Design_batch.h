#ifndef TARNWICK_DESIGN_BATCH_H
#define TARNWICK_DESIGN_BATCH_H

#include <string>
#include <utility>
#include <vector>

#include "cli/Specification_text.h"

// One design of a batch as its line, or the batch command itself, asks.
struct batch_design {
    std::vector<std::pair<std::string, std::string>> settings;   // key, value, in order
    std::string load;    // a design file to start from, or ""
    std::string dir;     // where its files go, or "": no files
    bool synth = false;
    specification_text specification;   // given over the design file's
};

// A line given as options (already split into words) into `d`, on top of
// what `d` holds; returns "" or the usage error.
using option_line_reader = std::string (*)(const std::vector<std::string> &words, batch_design &d);

constexpr int max_batch_threads = 1024;

// The designs of `source` (a file, or "-" for standard input), one a line:
// the design command's options, or a JSON object with the keys of the
// JSON's "parameters" (and "dir", "synth", and the specification's "pass",
// "stop", "ap", "as" and "delay"). A specification is taken as the design
// command takes it: the order table's choice unless an order is given, and
// the design judged by it in the line's "mask". Blank lines and lines starting
// with '#' are skipped. Each design starts from `base`, runs on one of
// `threads` threads in a scope of its own, and gives one JSON line on
// standard output, in the input's order whatever the number of threads.
// Returns the worst status of the lines: 3 for a design that misses its
// specification (or none that meets it), 2 for a line that is not a design
// (or a source that cannot be read), 1 for a refusal or a file not written.
int run_batch(const std::string &source, int threads, const batch_design &base,
              option_line_reader read_options);

#endif
