// Each op-amp output's peak over frequency, above the cascade's output level
// in the pass band, as the program states it, proven by ngspice at those
// nodes on the written "Circuit.cir" (ideal op-amp; a state-variable
// stage's peak is the largest of its four op-amps' outputs); and "For
// headroom" never peaks higher than "As designed".
#include <algorithm>
#include <cstring>
#include <future>
#include <regex>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "cli/Design_command.h"
#include "circuits/Headroom.h"
#include "io/Number_format.h"
#include "as_built_support.h"
#include "support/files.h"

namespace {

using namespace as_built_test;
using test_support::contents;
using test_support::scratch_directory;

struct headroom_case {
    const char *type, *response, *circuit, *order, *gain;
    bool buffer = false;
};

// The groups give 102, 8 and 16 cases: the first loses 6 of its 108 to the skipped high-pass
// attenuation. Each case is designed twice, so the test runs 252 designs.
std::vector<headroom_case> table() {
    std::vector<headroom_case> cases;
    for (const char *circuit : {"Sallen and Key", "Rauch"})
        for (const char *type : {"Low-pass", "High-pass", "Band-pass"})
            for (const char *response : {"Bessel", "Butterworth", "Chebyshev"})
                for (const char *order : {"3", "4"})
                    for (const char *gain : {"", "-20", "17.3"}) {
                        if (*gain == '-' && std::strcmp(circuit, "Sallen and Key") == 0 &&
                            std::strcmp(type, "High-pass") == 0)
                            continue;  // a Sallen and Key high-pass only amplifies
                        cases.push_back({type, response, circuit, order, gain});
                    }
    // An odd order with a buffer gives the first-order stage an op-amp of its own, which is the
    // case where an rc_lag stage must be counted.
    for (const char *circuit : {"Sallen and Key", "Rauch"})
        for (const char *type : {"Low-pass", "High-pass"})
            for (const char *gain : {"", "20"}) cases.push_back({type, "Chebyshev", circuit, "5", gain, true});
    // Only these cases have stages with four op-amp outputs, and only they cover the band-stop.
    for (const char *type : {"Low-pass", "High-pass", "Band-pass", "Band-stop"})
        for (const char *response : {"Inverse Chebyshev", "Elliptic"})
            for (const char *gain : {"", "20"}) cases.push_back({type, response, "State variable", "3", gain});
    return cases;
}

// The netlist swept from `from` to `to` Hz, printing one node.
std::string probed(std::string netlist, const std::string &node, const std::string &sweep) {
    // Both the sweep and the print line are replaced, so each run reports one node and the rows'
    // magnitudes belong to it alone.
    netlist = std::regex_replace(netlist, std::regex("\\.ac lin [^\\n]*\\n"), ".ac " + sweep + "\n");
    return std::regex_replace(netlist, std::regex("\\.print [^\\n]*\\n"), ".print ac vm(" + node + ")\n");
}

spice_row largest(const spice_output &out) {
    // The magnitude starts at -1, below any real one, so the first row always replaces it. With no
    // rows it stays -1, which loses against the 0 that peaks_of starts from; the resulting log of
    // zero then fails the comparison. Among equal magnitudes the first row wins.
    spice_row best{std::nan(""), -1, 0};
    for (const spice_row &r : out.rows)
        if (r.vm > best.vm) best = r;
    return best;
}

// The largest magnitude at each stage's op-amp outputs: six decades around
// the design at 1000 points a decade, then 2000 points within 0.5 % of the
// largest.
std::vector<double> peaks_of(const std::string &netlist, const std::string &dir,
                             const std::vector<std::vector<std::string>> &stage_nodes) {
    std::vector<double> peaks;
    // The counter runs across all stages of the design, so no two nodes share a file name.
    int run = 0;
    for (const std::vector<std::string> &nodes : stage_nodes) {
        double peak = 0;
        for (const std::string &node : nodes) {
            const std::string name = dir + "/peak" + std::to_string(++run);
            // At 1000 points a decade neighbouring points are 0.23 % apart, so the true top of a
            // sharp peak can fall between them. The second sweep's 0.5 % on either side spans
            // about two coarse steps; around 1000 Hz it runs from 995 to 1005 Hz in steps of 0.005
            // Hz.
            const spice_row coarse = largest(ngspice(probed(netlist, node, "dec 1000 1 1e6"), name));
            const spice_row fine = largest(ngspice(
                probed(netlist, node, "lin 2001 " + general(coarse.f * 0.995) + " " + general(coarse.f * 1.005)),
                name + "_fine"));
            peak = std::max({peak, coarse.vm, fine.vm});
        }
        peaks.push_back(peak);
    }
    return peaks;
}

// The op-amp outputs of each stage that has an op-amp, as the netlist names them.
std::vector<std::vector<std::string>> op_amp_nodes(const std::vector<built_stage> &stages) {
    std::vector<std::vector<std::string>> nodes;
    for (std::size_t s = 0; s < stages.size(); s++) {
        // A passive lag has no op-amp output to measure. The test leaves out the same stages when
        // it fills `stated`, and the two lists are compared by index, so both conditions must
        // change together.
        if (stages[s].kind == stage_kind::rc_lag && !stages[s].buffered) continue;
        // The number is the stage's place in the whole cascade, with skipped lags counted: a stage
        // after a lag in second place is still s3_.
        const std::string prefix = "s" + std::to_string(s + 1) + "_";
        if (stages[s].kind == stage_kind::state_variable)
            nodes.push_back({prefix + "hp", prefix + "bp", prefix + "lp", prefix + "out"});
        else
            nodes.push_back({prefix + "out"});
    }
    return nodes;
}

// `stated` and the vector from `spice` have one entry per op-amp stage, in cascade order. The
// future is set only for an accepted design.
struct outcome {
    std::string refusal;
    std::vector<double> stated;  // headroom_db per op-amp stage
    double passband_db = 0;
    std::future<std::vector<double>> spice;
};

TEST(Headroom, NgspiceGivesEachOpAmpOutputsPeakAndTheOrderNeverRaisesIt) {
    const std::vector<headroom_case> cases = table();
    scratch_directory top;
    // Entry 2i holds case i as designed and entry 2i + 1 the same case ordered for headroom. The
    // size is fixed here, before any future is stored.
    std::vector<outcome> runs(2 * cases.size());
    for (std::size_t i = 0; i < runs.size(); i++) {
        const headroom_case &k = cases[i / 2];
        const bool headroom = i % 2 == 1;
        const std::string dir = top.path() + "/" + std::to_string(i);
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        TFilter f;
        controls c{k.type, k.response, k.circuit, "1000", "", k.order, "1", "150"};
        c.gain = k.gain;
        c.stage_order = headroom ? "For headroom" : "As designed";
        if (k.buffer) c.first_order = "Buffered";
        std::ostringstream sink;
        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
        const command_outcome out = design_command(f, "Syn\n", c);
        std::cout.rdbuf(saved);
        runs[i].refusal = out.refusal;
        if (!out.refusal.empty()) continue;
        // The stages are read back from the finished design, so they stand in the order that was
        // chosen for it, the same one the node names are built from.
        const std::vector<built_stage> stages = built_stages(f);
        runs[i].passband_db = passband_gain_db(stages, {}, f.frequency);
        const std::vector<double> h = headroom_db(stages, {}, runs[i].passband_db);
        for (std::size_t s = 0; s < stages.size(); s++)
            if (stages[s].kind != stage_kind::rc_lag || stages[s].buffered) runs[i].stated.push_back(h[s]);
        // std::async copies its arguments, so the netlist, directory and node lists outlive this
        // iteration although peaks_of takes references. The file is read here, while this design's
        // directory is still the current one.
        runs[i].spice = std::async(std::launch::async, peaks_of, contents("Circuit.cir"), dir, op_amp_nodes(stages));
        // This keeps the simulations from piling up: the next design waits until the run started
        // six places earlier is done.
        if (i >= 6) runs[i - 6].spice.wait();
    }
    ASSERT_EQ(chdir(top.path().c_str()), 0);
    for (std::size_t i = 0; i < cases.size(); i++) {
        const headroom_case &k = cases[i];
        SCOPED_TRACE(std::string(k.type) + " " + k.response + " " + k.circuit + " order " + k.order +
                     " gain " + k.gain);
        double worst[2];
        for (int order = 0; order < 2; order++) {
            // The reference is not const because get() takes the result out of the future, which
            // works once.
            outcome &o = runs[2 * i + order];
            ASSERT_EQ(o.refusal, "");
            const std::vector<double> spice = o.spice.get();
            // Any finite level in dB is higher than this, so the first stage always sets the
            // value.
            worst[order] = -1e300;
            for (std::size_t s = 0; s < spice.size(); s++) {
                // ngspice gives the peak relative to the input; subtracting the pass-band gain
                // refers it to the cascade's output. A node peaking at 2 V for 1 V in, with 0 dB
                // in the pass band, is at 6.02 dB.
                const double measured_db = 20 * std::log10(spice[s]) - o.passband_db;
                EXPECT_NEAR(measured_db, o.stated[s], 0.05) << "op-amp stage " << s + 1 << (order ? " for headroom" : "");
                worst[order] = std::max(worst[order], measured_db);
            }
        }
        // The highest op-amp output decides, whichever stage it is in, since that one reaches its
        // limit first. Both values are simulated ones from separate sweeps, so 0.005 dB is allowed
        // for orders that come out equal.
        EXPECT_LE(worst[1], worst[0] + 0.005);
    }
}

}  // namespace
