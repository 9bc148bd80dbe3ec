#ifndef TARNWICK_TESTS_AS_BUILT_SUPPORT_H
#define TARNWICK_TESTS_AS_BUILT_SUPPORT_H

// Stages as the syntheses make them, and ngspice run on a netlist.

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Built_stage.h"
#include "io/Constants.h"
#include "engine/Calcs.h"
#include "circuits/Value_search.h"
#include "circuits/Preferred_values.h"

namespace as_built_test {

// The synthesis of one second-order stage (or, for rc_lag, the lag) at f0
// and q, as the program runs it; its echo goes nowhere.
inline built_stage synthesised(stage_kind t, filter_class fc, double f0, double q) {
    stage s;
    s.R1 = s.R2 = s.R3 = s.C1 = s.C2 = s.C3 = 0;  // what the stage's circuit leaves out
    s.fclass = fc;
    s.T = 1 / (two_pi * f0);
    s.q = q;
    s.gain = t == stage_kind::multiple_feedback ? -1.0 : 1.0;
    std::streambuf *saved = std::cout.rdbuf();
    std::ostringstream sink;
    std::cout.rdbuf(sink.rdbuf());
    if (t == stage_kind::rc_lag) {
        s.R1 = 10000;
        s.C1 = nearest(s.T / s.R1, _e6);
        s.R1 = s.T / s.C1;
    } else {
        using synthesis = void (stage::*)();
        const synthesis sallen_key[] = {&stage::synthesise_SK_low, &stage::synthesise_SK_high,
                                        &stage::synthesise_SK_band};
        const synthesis rauch[] = {&stage::synthesise_R_low, &stage::synthesise_R_high,
                                   &stage::synthesise_R_band};
        (s.*(t == stage_kind::sallen_key ? sallen_key : rauch)[fc])();
    }
    std::cout.rdbuf(saved);
    built_stage b{t, fc, s.T, q, s.R1, s.R2, s.R3, s.C1, s.C2, s.C3, 0, 0, s.gain};
    return with_gain_pair(b);
}

inline double number(const char *text) {
    double v = std::nan("");
    std::from_chars(text, text + std::char_traits<char>::length(text), v);
    return v;
}

// What ngspice in batch mode printed for a netlist file: the table's rows
// (vdb NaN where its column is missing) and every line, on either stream,
// that says "error" or "warning" in any case.
struct spice_row {
    double f, vm, vdb;
};
struct spice_output {
    std::vector<spice_row> rows;
    std::vector<std::string> complaints;
};

inline spice_output run_ngspice(const std::string &path) {
    const std::string command = "ngspice -b '" + path + "' 2>&1";
    FILE *p = popen(command.c_str(), "r");
    spice_output out;
    if (!p) return out;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string lower(line);
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("error") != std::string::npos || lower.find("warning") != std::string::npos)
            out.complaints.push_back(line);
        int index;
        char f[64], m[64], db[64];
        const int fields = std::sscanf(line, "%d\t%63s\t%63s\t%63s", &index, f, m, db);
        if (fields >= 3 && index == static_cast<int>(out.rows.size()))
            out.rows.push_back({number(f), number(m), fields == 4 ? number(db) : std::nan("")});
    }
    pclose(p);
    return out;
}

inline spice_output ngspice(const std::string &netlist, const std::string &name) {
    const std::string path = name + ".cir";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << netlist;
    return run_ngspice(path);
}

// "x, y" lines after the header of a response file.
inline std::vector<std::pair<double, double>> read_csv(const std::string &path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::vector<std::pair<double, double>> rows;
    while (std::getline(in, line)) {
        const std::size_t comma = line.find(", ");
        rows.emplace_back(number(line.substr(0, comma).c_str()),
                          number(line.substr(comma + 2).c_str()));
    }
    return rows;
}

}  // namespace as_built_test

#endif
