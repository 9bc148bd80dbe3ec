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

#include "support/files.h"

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
        test_support::write(std::string(dir) + "/" + name, text);
        if (name.size() > 2 && name.compare(name.size() - 2, 2, ".c") == 0) sources += " " + name;
    }
    const std::string d(dir);
    const std::string build = "cd " + d + " && " + strict + " " + defines + " -o program" + sources +
                              " -lm > diagnostics.txt 2>&1";
    r.built = std::system(build.c_str()) == 0;
    r.diagnostics = test_support::read(d + "/diagnostics.txt");
    if (r.built && std::system(("cd " + d + " && ./program > output.txt").c_str()) == 0) {
        std::istringstream in(test_support::read(d + "/output.txt"));
        for (std::string line; std::getline(in, line);) r.numbers.push_back(std::strtod(line.c_str(), nullptr));
    }
    if (std::system(("rm -rf " + d).c_str()) != 0) ADD_FAILURE() << "cannot remove " << d;
    return r;
}

// A stepped sine sweep through "filter.h" at the given frequencies, each an
// exact number of periods of `period` samples: the amplitude of the output
// in its DFT bin after `settle` samples, one line each.
inline std::string sweep_program(const std::vector<int> &cycles, int period, int settle) {
    std::string list;
    for (int k : cycles) list += std::to_string(k) + ", ";
    return "#include <math.h>\n"
           "#include <stdio.h>\n"
           "#include \"filter.h\"\n"
           "#define PERIOD " + std::to_string(period) + "\n"
           "#define SETTLE " + std::to_string(settle) + "\n"
           "int main(void)\n"
           "{\n"
           "    static const int cycles[] = {" + list + "};\n"
           "    const double pi = 3.14159265358979323846;\n"
           "    unsigned b;\n"
           "    for (b = 0; b < sizeof cycles / sizeof cycles[0]; b++) {\n"
           "        tarnwick_filter f;\n"
           "        double re = 0, im = 0;\n"
           "        int n;\n"
           "        tarnwick_filter_init(&f);\n"
           "        for (n = 0; n < SETTLE + PERIOD; n++) {\n"
           "            const double w = 2 * pi * cycles[b] * (n % PERIOD) / PERIOD;\n"
           "            const double y = tarnwick_filter_step(&f, sin(w));\n"
           "            if (n >= SETTLE) {\n"
           "                re += y * cos(w);\n"
           "                im += y * sin(w);\n"
           "            }\n"
           "        }\n"
           "        printf(\"%.17g\\n\", 2 * sqrt(re * re + im * im) / PERIOD);\n"
           "    }\n"
           "    return 0;\n"
           "}\n";
}

}  // namespace c_program

#endif
