// The circuit as built through its fast paths (each stage's response from
// polynomials fitted on circles, the least GBW from one sweep of the
// determinant) against the plain algorithm written out here, an elimination
// of the whole nodal system at every frequency and for every GBW tried:
// "./bode_built.csv" byte for byte, every least GBW bit for bit, and the
// responses in memory within a bound.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "circuits/Circuit_relations.h"
#include "io/Constants.h"
#include "cli/Design_command.h"
#include "circuits/Stage_circuit.h"
#include "support/files.h"

namespace {

using cplx = std::complex<double>;
constexpr int n = grid_points;

// What a default C++ stream prints: %g with 6 significant digits.
std::string general(double d) {
    std::ostringstream o;
    o << d;
    return o.str();
}

std::vector<double> plain_cascade(const std::vector<built_stage> &stages, const opamp_model &m,
                                  const std::vector<double> &hz) {
    std::vector<double> out(hz.size(), 1.0);
    int number = 1;
    for (const built_stage &s : stages) {
        const nodal_system sys(stage_circuit(s, number++, input_node), m);
        for (std::size_t i = 0; i < hz.size(); i++) out[i] *= std::abs(transfer(sys, cplx(0, two_pi * hz[i])));
    }
    return out;
}

// The same search with every step on a whole nodal system.
double plain_least_gbw(const built_stage &s, bool &against_ideal) {
    const gbw_reference ref = reference_of(s);
    against_ideal = ref.found && ref.against_ideal;
    if (!ref.found) return std::nan("");
    return least_accepted(design_f0(s), [&](double gbw) { return within_tolerance(s, {gbw}, ref.f0, ref.q); });
}

struct as_built_case {
    const char *type, *shape, *circuit, *order, *freq, *resistors;
    double gbw_ratio;  // the op-amp's GBW over the design frequency; 0 for the ideal one
};

std::string describe(const as_built_case &k) {
    return std::string(k.shape) + " " + k.type + " " + k.circuit + " order " + k.order + " at " + k.freq +
           " Hz, " + k.resistors + ", GBW " + (k.gbw_ratio > 0 ? general(k.gbw_ratio) + " f" : "ideal");
}

// Both circuits, every class and shape, orders up to five stages, 1 Hz to
// 1 MHz, exact and series values, an ideal op-amp, a fast one and one so
// slow that stages run away.
std::vector<as_built_case> cases() {
    std::vector<as_built_case> all;
    for (const char *circuit : {"Sallen and Key", "Rauch"})
        for (const char *type : {"Low-pass", "High-pass", "Band-pass"})
            for (const char *shape : {"Bessel", "Butterworth", "Chebyshev"})
                for (const char *order : {"2", "5", "10"})
                    for (const char *freq : {"1", "1000", "1000000"})
                        for (const char *resistors : {"Exact", "E24"})
                            for (double gbw_ratio : {0.0, 100.0, 2.0}) {
                                const bool band = std::strcmp(type, "Band-pass") == 0;
                                if (band && std::strcmp(order, "10") == 0) continue;  // five stages at order 5
                                all.push_back({type, shape, circuit, order, freq, resistors, gbw_ratio});
                            }
    return all;
}

double relative_distance(const std::vector<double> &a, const std::vector<double> &b) {
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i]) worst = std::max(worst, std::fabs(a[i] - b[i]) / std::fabs(b[i]));
    return worst;
}

// The largest relative distance of the fast responses in memory from the
// plain ones. 2.5e-12 is measured, at a Sallen and Key band-pass whose q
// comes from its amplifier's gain as a difference of nearly equal terms,
// which the elimination and the fit round differently.
constexpr double response_bound = 1e-11;

TEST(AsBuiltFastPaths, FilesAndLeastGbwMatchThePlainAlgorithm) {
    test_support::scratch_directory dir;
    auto f = std::make_unique<TFilter>();
    double worst_grid = 0, worst_log = 0;
    int designs = 0, stages_checked = 0;
    for (const as_built_case &k : cases()) {
        SCOPED_TRACE(describe(k));
        const double freq = std::stod(k.freq);
        controls c{k.type, k.shape, k.circuit, k.freq, "", k.order, "1", general(freq / 10)};
        c.resistors = k.resistors;
        c.gbw = k.gbw_ratio > 0 ? general(k.gbw_ratio * freq) : "";
        std::ostringstream sink;
        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
        const command_outcome out = design_command(*f, "Syn\n", c);
        std::cout.rdbuf(saved);
        if (!out.refusal.empty() || f->built_count == 0) continue;
        designs++;
        const std::vector<built_stage> stages = built_stages(*f);
        const opamp_model m{f->built_gbw};

        std::vector<double> grid(n);
        for (int i = 0; i < n; i++) grid[i] = i * f->fmax / n;
        const std::vector<double> plain = plain_cascade(stages, m, grid);
        std::string file = "Frequency, Gain\n";
        for (int i = 0; i < n; i++) file += general(grid[i]) + ", " + general(plain[i]) + "\n";
        EXPECT_EQ(test_support::read("./bode_built.csv"), file);
        worst_grid = std::max(worst_grid, relative_distance(cascade_magnitude(stages, m, grid), plain));

        // The log view's span: three decades either side.
        std::vector<double> log_hz(n);
        for (int i = 0; i < n; i++) log_hz[i] = freq * std::pow(10.0, -3 + 6.0 * i / (n - 1));
        worst_log = std::max(worst_log, relative_distance(cascade_magnitude(stages, m, log_hz),
                                                          plain_cascade(stages, m, log_hz)));

        for (const built_stage &s : stages) {
            if (s.kind == stage_kind::rc_lag) continue;
            bool fast_ideal = false, plain_ideal = false;
            const double fast = least_gbw(s, &fast_ideal), reference = plain_least_gbw(s, plain_ideal);
            EXPECT_EQ(fast_ideal, plain_ideal);
            if (!(std::isnan(fast) && std::isnan(reference))) {
                EXPECT_EQ(std::memcmp(&fast, &reference, sizeof fast), 0) << fast << " against " << reference;
            }
            stages_checked++;
        }
    }
    EXPECT_GT(designs, 500);
    EXPECT_LE(worst_grid, response_bound);
    EXPECT_LE(worst_log, response_bound);
    std::cerr << "as built, over " << designs << " designs and " << stages_checked
              << " stages: largest relative distance from the plain elimination " << worst_grid
              << " on the file's grid, " << worst_log << " over six decades\n";
}

}  // namespace
