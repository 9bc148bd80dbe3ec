#ifndef TARNWICK_CLI_TEST_SUPPORT_H
#define TARNWICK_CLI_TEST_SUPPORT_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Calcs.h"
#include "cli/Design_command.h"
#include "io/Refusal.h"

namespace cli_test {

struct run_result {
    int status;
    std::string out, err;
};

// The real binary with these arguments in `cwd`, without a display, with
// the environment's variables as given (name, value) over the test's own.
run_result run_tarnwick(const std::vector<std::string> &args, const std::string &cwd,
                        const std::vector<std::pair<std::string, std::string>> &environment = {});

// A fresh directory under the system's temporary one, removed by clean_up.
std::string scratch_directory();
void clean_up(const std::string &dir);

// The regular files of a directory by name, with their bytes.
std::map<std::string, std::string> files_in(const std::string &dir);

// What starting the program and pressing one button gives, in-process:
// the start-up writes, then the design command on a record as the program
// starts it.
struct window_result {
    std::string out;
    std::map<std::string, std::string> files;
    command_outcome outcome;
    TFilter record;
};
const window_result &window_command(const char *dstring, const controls &c);

}  // namespace cli_test

#endif
