#ifndef TARNWICK_TESTS_DIGITAL_C_PROGRAM_H
#define TARNWICK_TESTS_DIGITAL_C_PROGRAM_H

// A C program built by the system's compiler under the strictest flags a
// user of "filter.h" may choose, and run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../Calcs/engine_support.h"

namespace c_program {

const char *const strict = "cc -std=c99 -Wall -Wextra -pedantic -Werror";

struct result {
    bool built = false;
    std::string diagnostics;   // the compiler's
    std::vector<double> numbers;   // what the program printed, one per line
};

// Writes `files` into a fresh directory, compiles every ".c" among them with
// `defines`, runs the program and reads its output.
inline result build_and_run(const std::vector<std::pair<std::string, std::string>> &files,
                            const std::string &defines = "") {
    result r;
    char dir[] = "c_program_XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        r.diagnostics = "no temporary directory";
        return r;
    }
    std::string sources;
    for (const auto &[name, text] : files) {
        engine_test::write(std::string(dir) + "/" + name, text);
        if (name.size() > 2 && name.compare(name.size() - 2, 2, ".c") == 0) sources += " " + name;
    }
    const std::string d(dir);
    const std::string build = "cd " + d + " && " + strict + " " + defines + " -o program" + sources +
                              " -lm > diagnostics.txt 2>&1";
    r.built = std::system(build.c_str()) == 0;
    r.diagnostics = engine_test::read(d + "/diagnostics.txt");
    if (r.built && std::system(("cd " + d + " && ./program > output.txt").c_str()) == 0) {
        std::istringstream in(engine_test::read(d + "/output.txt"));
        for (std::string line; std::getline(in, line);) r.numbers.push_back(std::strtod(line.c_str(), nullptr));
    }
    if (std::system(("rm -rf " + d).c_str()) != 0) ADD_FAILURE() << "cannot remove " << d;
    return r;
}

}  // namespace c_program

#endif
