// ngspice runs the written netlist and gives the magnitude nodal analysis
// gives, over a table of cascades: each class, both topologies, q from 0.5
// to 20, 1 Hz to 1 MHz, exact and series values, ideal and one-pole op-amps.
#include <future>

#include "circuits/As_built.h"
#include "circuits/Spice_netlist.h"
#include "as_built_support.h"

namespace {

using namespace as_built_test;

// One row of the table. The op-amp's bandwidth is kept relative to f0, so a ratio of 300 means 300
// Hz at 1 Hz and 300 MHz at 1 MHz.
struct cascade_case {
    stage_kind kind;
    filter_class fclass;
    double f0;
    resistor_series series;
    double gbw_ratio;  // GBW / f0; 0 for the ideal op-amp
};

std::vector<built_stage> cascade(const cascade_case &c) {
    std::vector<built_stage> stages;
    // The factor 0.8 + q / 50 staggers the stages around f0: 0.81 f0 at q 0.5, 1.2 f0 at q 20.
    for (double q : {0.5, 0.7071068, 2.0, 5.0, 20.0}) {
        const built_stage s = synthesised(c.kind, c.fclass, c.f0 * (0.8 + q / 50), q);
        stages.push_back(*searched(s, c.series));
    }
    // An odd order's lag closes the low- and high-pass cascades.
    if (c.fclass != Bandpass)
        stages.push_back(*searched(synthesised(stage_kind::rc_lag, c.fclass, c.f0, 0), c.series));
    return stages;
}

// The full product of the choices: 2 * 3 * 3 * 3 * 2 = 108 cascades.
std::vector<cascade_case> table() {
    std::vector<cascade_case> cases;
    for (stage_kind t : {stage_kind::sallen_key, stage_kind::multiple_feedback})
        for (filter_class fc : {Lowpass, Highpass, Bandpass})
            for (double f0 : {1.0, 1000.0, 1e6})
                for (resistor_series s :
                     {resistor_series::exact, resistor_series::e24, resistor_series::e96})
                    for (double gbw_ratio : {0.0, 300.0})
                        cases.push_back({t, fc, f0, s, gbw_ratio});
    return cases;
}

TEST(SpiceNetlist, NgspiceGivesTheMagnitudeOfTheNodalAnalysis) {
    const std::vector<cascade_case> cases = table();
    const int points = 400;  // to 3 f0
    std::vector<std::future<spice_output>> runs;
    std::vector<ac_sweep> sweeps;
    for (std::size_t i = 0; i < cases.size(); i++) {
        const cascade_case &c = cases[i];
        const opamp_model m{c.gbw_ratio * c.f0};
        // The step puts the last of 400 points at 3 f0: for 1000 Hz it is 3000 / 399, about 7.52
        // Hz.
        sweeps.push_back(grid_sweep(points, 3 * c.f0 / (points - 1), c.fclass == Lowpass));
        const std::string netlist = spice_netlist(cascade(c), m, sweeps.back(), "case " + std::to_string(i));
        // std::async copies its arguments, so the local netlist may go out of scope while the run
        // goes on. The runs overlap, so each has its own name.
        runs.push_back(
            std::async(std::launch::async, ngspice, netlist, "case" + std::to_string(i)));
        // Every sixth launch waits for the first of its six, at size 12 for runs[6]; the other
        // five may still be running.
        if (runs.size() % 6 == 0) runs[runs.size() - 6].wait();
    }
    int compared = 0;
    for (std::size_t i = 0; i < cases.size(); i++) {
        const cascade_case &c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        const spice_output out = runs[i].get();
        EXPECT_EQ(out.complaints, std::vector<std::string>{});
        const auto &rows = out.rows;
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(sweeps[i].points));
        std::vector<double> f;
        for (const auto &r : rows) f.push_back(r.f);
        // The analysis is evaluated at the frequencies ngspice printed, so mna[k] and rows[k]
        // belong to the same point.
        const std::vector<double> mna = cascade_magnitude(cascade(c), {c.gbw_ratio * c.f0}, f);
        for (std::size_t k = 0; k < rows.size(); k++) {
            const double db = 20 * std::log10(mna[k]);
            // Points at or below -60 dB, a magnitude of 0.001, are not compared. The negated test
            // also skips a NaN, and a zero magnitude, whose logarithm is minus infinity.
            if (!(db > -60)) continue;
            EXPECT_NEAR(20 * std::log10(rows[k].vm), db, 0.05) << "at " << f[k] << " Hz";
            EXPECT_NEAR(rows[k].vdb, db, 0.05) << "at " << f[k] << " Hz";
            compared++;
        }
    }
    // Keeps the skipping above from emptying the test: more than 108 * 400 / 3 = 14400 points must
    // have been compared.
    EXPECT_GT(compared, static_cast<int>(cases.size()) * points / 3);
}

// The netlist as ngspice reads it: a title, the op-amp subcircuit, values
// with 12 significant digits, node names that say stage and role.
TEST(SpiceNetlist, Layout) {
    const built_stage s = synthesised(stage_kind::sallen_key, Lowpass, 1000, 1);
    const built_stage lag = synthesised(stage_kind::rc_lag, Lowpass, 1000, 0);
    const std::string text =
        spice_netlist({s, lag}, {1e6}, {1000, 0, 1998}, "third-order low-pass");
    // The subcircuit's numbers follow from GBW = 1 MHz: 1 A/V into 100000 ohms gives A0, and Cpole
    // = 1 / (2 pi GBW) sets the pole at 10 Hz, so that 10 Hz * 100000 = 1 MHz. Eout repeats the
    // pole's voltage without loading it.
    const std::string expected =
        "third-order low-pass\n"
        "* op-amp: one pole, A(s) = A0 / (1 + s A0 / (2 pi GBW)), A0 = 100000, GBW = 1e+06 Hz\n"
        ".subckt opamp plus minus out\n"
        "Gamp 0 pole plus minus 1\n"
        "Rpole pole 0 100000\n"
        "Cpole pole 0 1.59154943092e-07\n"
        "Eout out 0 pole 0 1\n"
        ".ends opamp\n"
        "Vin in 0 DC 0 AC 1\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // These may stand anywhere after one another or apart, as their order is not checked. An entry
    // without a newline, such as 19298.2, matches the leading digits only; one with a newline
    // fixes the end of the line too.
    for (const char *line :
         {"R1_s1 in s1_junction 19298.2", "R2_s1 s1_junction s1_plus 4106.9",
          "C2_s1 s1_junction s1_out 4.7e-08\n", "C1_s1 s1_plus 0 6.8e-09\n",
          "Xamp_s1 s1_plus s1_out s1_out opamp\n",
          "* stage 1: Sallen and Key low-pass\n*   design:   f0 = 1000 Hz, q = 1\n",
          "R1_s2 s1_out s2_out 10610.3", "C1_s2 s2_out 0 1.5e-08\n", ".ac lin 1000 0 1998\n",
          ".print ac vm(s2_out) vdb(s2_out)\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.substr(text.size() - 5), ".end\n");
}

}  // namespace
