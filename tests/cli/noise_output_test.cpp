#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

using nlohmann::json;

const std::vector<std::string> design = {"design", "--synth", "--order", "4", "--freq", "1k", "--json", "-"};

std::vector<std::string> with(std::vector<std::string> more) {
    std::vector<std::string> args = design;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Without an op-amp figure beside GBW nothing of the noise appears; with
// one, the JSON's noise, noise.csv on the log view's grid, the netlist's
// noise sources, and the same files otherwise.
TEST(NoiseOutput, OnlyWhereAnOpampFigureIsGiven) {
    const std::string plain = scratch_directory(), noisy = scratch_directory();
    const run_result a = run_tarnwick(design, plain);
    const run_result b = run_tarnwick(with({"--opamp-en", "4.5", "--opamp-in", "0.5", "--noise-band", "20,20k"}), noisy);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const json ja = json::parse(a.out), jb = json::parse(b.out);
    EXPECT_FALSE(ja["realisation"].contains("noise"));
    const json &n = jb["realisation"]["noise"];
    EXPECT_EQ(n["band"], json({20.0, 20000.0}));
    EXPECT_GT(n["integrated_uv_rms"].get<double>(), 0.5);
    ASSERT_GE(n["contributors"].size(), 5u);  // four resistors and the op-amps' en and in
    double squares = 0, last = 1e300;
    for (const json &c : n["contributors"]) {
        squares += std::pow(c["uv_rms"].get<double>(), 2);
        EXPECT_LE(c["uv_rms"].get<double>(), last);
        last = c["uv_rms"].get<double>();
    }
    EXPECT_NEAR(std::sqrt(squares), n["integrated_uv_rms"].get<double>(), 1e-9);
    auto files_a = files_in(plain), files_b = files_in(noisy);
    EXPECT_EQ(files_a.count("noise.csv"), 0u);
    ASSERT_EQ(files_b.count("noise.csv"), 1u);
    std::istringstream csv(files_b["noise.csv"]);
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "Frequency, Noise density (nV/sqrt(Hz))");
    int rows = 0;
    double first = 0, density = 0;
    while (std::getline(csv, line)) {
        if (rows++ == 0) {
            std::sscanf(line.c_str(), "%lf, %lf", &first, &density);
        }
    }
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(first, 10);   // two decades below 1 kHz
    EXPECT_GT(density, 4.5);  // the op-amps' en alone
    files_b.erase("noise.csv");
    // The netlist says the integral and how ngspice gives it.
    const std::string &cir = files_b["Circuit.cir"];
    EXPECT_NE(cir.find("* output noise: "), std::string::npos);
    EXPECT_NE(cir.find("*   ngspice gives it with: .noise v(s2_out) Vin dec 100 20 20000\n"), std::string::npos) << cir;
    EXPECT_NE(cir.find(".options temp=25 tnom=25\n"), std::string::npos);
    EXPECT_NE(cir.find("Een pn plus ne 0 "), std::string::npos);
    for (auto *files : {&files_a, &files_b}) files->erase("Circuit.cir");
    for (auto *files : {&files_a, &files_b}) files->erase("tarnwick.log");
    EXPECT_EQ(files_a, files_b);
    clean_up(plain);
    clean_up(noisy);
}

}  // namespace
}  // namespace cli_test
