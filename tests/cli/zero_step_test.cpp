// The exact step of designs with notches, as "tarnwick plot exact" writes it,
// against the simulated one the design writes beside it ("./step.csv",
// divided by its peak): the same curve within the simulation's rectangle rule.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

std::vector<double> second_column(const std::string &csv) {
    std::vector<double> v;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        const std::size_t comma = line.find(',');
        if (comma != std::string::npos && line.find_first_of("0123456789") == 0) v.push_back(std::stod(line.substr(comma + 1)));
    }
    return v;
}

TEST(ZeroStep, ExactStepOfNotchesFollowsTheSimulatedOne) {
    const struct {
        const char *cls;
        double tolerance;   // as the engine's own comparison: the band classes ring longest
    } rows[] = {{"low", 1e-2}, {"high", 3e-2}, {"band-stop", 0.15}, {"band", 0.15}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.cls);
        const std::string dir = scratch_directory();
        const run_result run = run_tarnwick({"plot", "exact", "--out", "x.png", "--class", r.cls, "--response", "elliptic",
                                             "--order", "6", "--ripple", "0.5", "--stopband", "60", "--freq", "1k",
                                             "--bandwidth", "300"},
                                            dir);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto files = files_in(dir);
        std::vector<double> exact = second_column(files.at("step_exact.csv")), simulated = second_column(files.at("step.csv"));
        ASSERT_EQ(exact.size(), 1000u);
        ASSERT_EQ(simulated.size(), 1000u);
        double peak = 0;
        for (std::size_t i = std::string(r.cls) == "high" ? 1 : 0; i < exact.size(); i++) peak = std::max(peak, std::fabs(exact[i]));
        for (std::size_t i = 5; i < exact.size(); i++) EXPECT_NEAR(exact[i] / peak, simulated[i], r.tolerance) << i;
        clean_up(dir);
    }
}

}  // namespace
}  // namespace cli_test
