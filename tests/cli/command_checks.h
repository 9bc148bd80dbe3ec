#ifndef TARNWICK_TESTS_COMMAND_CHECKS_H
#define TARNWICK_TESTS_COMMAND_CHECKS_H

// What every design command must leave behind, checked from the outside:
// the record, standard output and the design's files.

#include <string>
#include <utility>
#include <vector>

#include "engine/Calcs.h"
#include "cli/Design_command.h"
#include "support/circuits.h"
#include "support/files.h"
#include "support/record.h"

using test_support::design_files;
using test_support::first_difference;
using test_support::read_whole_file;
using test_support::record_fields;

// Sends file descriptor 1 (printf and std::cout alike) to a file until
// finish(), which returns what was written.
class stdout_capture {
public:
    explicit stdout_capture(std::string path);
    ~stdout_capture();
    std::string finish();

private:
    std::string path_;
    int saved_fd_;
};


// Each design file's presence and bytes.
struct files_state {
    std::vector<std::pair<bool, std::string>> files;
};
files_state read_design_files();
std::string first_difference(const files_state &before, const files_state &after);

// A "nan" or "inf" that stands as a word of its own ("-nan", "inf", "NaN"),
// with its position; words such as "Infinite" do not count. A multiple-
// feedback band-pass report shows its absent R3 as "inf" on purpose: pass
// allow_open_r3 to let "R3 = inf" and "R3: inf" through.
std::string find_non_finite(const std::string &text, bool allow_open_r3);

// One design command, run on `f` with standard output captured into
// `capture_path`; the violations of the properties, one line each.
struct command_report {
    command_outcome outcome;
    std::string out;                     // standard output of the command
    std::vector<std::string> violations;
};
command_report run_and_check(TFilter &f, const char *dstring, const controls &c,
                             const std::string &capture_path);

// A designed record: its poles, stages, lag and responses are finite numbers.
void check_record(const TFilter &f, std::vector<std::string> &violations);

// The properties of an accepted design alone (record, files, stages).
void check_accepted(const TFilter &f, const char *dstring, const std::string &out,
                    std::vector<std::string> &violations);

std::string describe(const char *dstring, const controls &c);

#endif
