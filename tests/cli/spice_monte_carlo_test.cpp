// The Monte Carlo runs against ngspice's own Monte Carlo of the written
// netlist (its block made active), the same tolerances and distribution:
// each of our 5th, 50th and 95th percentiles of the pass-band gain and the
// -3 dB frequency has, below it, the same fraction of ngspice's runs within
// the statistical error of two samples of N.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

struct sample {
    std::vector<double> gain, f3db;
};

sample ours(const std::string &csv_path) {
    std::ifstream in(csv_path);
    std::string line;
    std::getline(in, line);
    sample s;
    while (std::getline(in, line)) {
        long run;
        double gain, f3;
        if (std::sscanf(line.c_str(), "%ld, %lf, %lf", &run, &gain, &f3) == 3) {
            s.gain.push_back(gain);
            s.f3db.push_back(f3);
        }
    }
    return s;
}

sample spice(const std::string &netlist) {
    FILE *p = popen(("ngspice -b '" + netlist + "' 2>&1").c_str(), "r");
    sample s;
    char line[512];
    while (p != nullptr && std::fgets(line, sizeof line, p)) {
        long run;
        double gain, f3;
        if (std::sscanf(line, "mc %ld %lf %lf", &run, &gain, &f3) == 3) {
            s.gain.push_back(gain);
            s.f3db.push_back(f3);
        }
    }
    if (p != nullptr) pclose(p);
    return s;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const double at = p * static_cast<double>(v.size() - 1);
    const std::size_t i = static_cast<std::size_t>(at);
    return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * (at - static_cast<double>(i)) : v[i];
}

// The fraction of `other` at or below our percentile p: p within 4 standard
// errors of the difference of two samples' fractions. A figure that does not
// vary (a follower's gain) is compared by its value.
void expect_same_spread(const std::vector<double> &a, const std::vector<double> &b, const char *figure) {
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size()) << figure;
    const double n = static_cast<double>(a.size());
    for (double p : {0.05, 0.5, 0.95}) {
        const double q = percentile(a, p);
        const double below = std::count_if(b.begin(), b.end(), [&](double x) { return x <= q; }) / n;
        const double error = std::sqrt(2 * p * (1 - p) / n);
        EXPECT_NEAR(below, p, 4 * error) << figure << " p" << p * 100 << " = " << q << " ngspice's "
                                          << percentile(b, p);
    }
}

struct spice_case {
    std::vector<std::string> design;
};

TEST(SpiceMonteCarlo, PercentilesAgreeWithNgspicesOwnRuns) {
    const spice_case cases[] = {
        {{"--response", "butterworth", "--order", "6", "--freq", "1k", "--resistors", "e96", "--gbw", "1M",
          "--tolerance-r", "1%", "--tolerance-c", "5%", "--gbw-spread", "20%"}},
        {{"--response", "chebyshev", "--ripple", "0.5", "--order", "4", "--freq", "2k", "--circuit", "mfb",
          "--resistors", "e24", "--tolerance-r", "2%", "--tolerance-c", "2%", "--distribution", "gauss"}},
        {{"--class", "band", "--response", "butterworth", "--order", "2", "--freq", "10k", "--bandwidth", "2k",
          "--circuit", "mfb", "--resistors", "e96", "--tolerance-r", "1%", "--tolerance-c", "1%"}},
    };
    for (const spice_case &c : cases) {
        const std::string dir = scratch_directory();
        std::vector<std::string> args = {"design", "--synth", "--monte-carlo", "2000", "--seed", "11",
                                         "--spice-monte-carlo"};
        args.insert(args.end(), c.design.begin(), c.design.end());
        const run_result r = run_tarnwick(args, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        SCOPED_TRACE(c.design[1] + " " + c.design[3]);
        const sample a = ours(dir + "/montecarlo.csv"), b = spice(dir + "/Circuit.cir");
        ASSERT_EQ(b.gain.size(), 2000u);
        if (percentile(a.gain, 0.95) - percentile(a.gain, 0.05) > 1e-3)
            expect_same_spread(a.gain, b.gain, "passband_gain_db");
        else
            EXPECT_NEAR(percentile(b.gain, 0.5), percentile(a.gain, 0.5), 1e-3);
        expect_same_spread(a.f3db, b.f3db, "f3db");
        clean_up(dir);
    }
}

}  // namespace
}  // namespace cli_test
