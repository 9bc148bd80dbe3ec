// The largest input sine against ngspice's transient run of the written
// netlist at that amplitude and 1 dB above, and against closed forms.
#include <future>

#include "circuits/Dynamic_range.h"
#include "circuits/Spice_netlist.h"
#include "circuits/Spice_noise.h"
#include "circuits/Stage_circuit.h"
#include "as_built_support.h"

namespace {

using namespace as_built_test;

constexpr double cycles = 60, measured_cycles = 15, steps_per_cycle = 400;

// The peak of every op-amp output over the last cycles of a transient run
// with a sine of `peak` volts at f, by stage number.
std::map<int, double> spice_peaks(const std::string &netlist, const std::string &name, int stages, double peak,
                                  double f) {
    std::string text;
    std::istringstream lines(netlist);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".ac ", 0) == 0 || line.rfind(".print", 0) == 0 || line == ".end") continue;
        if (line.rfind("Vin ", 0) == 0)
            line = "Vin in 0 DC 0 SIN(0 " + spice_number(peak) + " " + spice_number(f) + ")";
        text += line + "\n";
    }
    const double period = 1 / f, stop = cycles * period, from = (cycles - measured_cycles) * period;
    text += ".tran " + spice_number(period / steps_per_cycle) + " " + spice_number(stop) + " 0 " +
            spice_number(period / steps_per_cycle) + "\n";
    for (int k = 1; k <= stages; k++)
        for (const char *m : {"max", "min"})
            text += ".meas tran " + std::string(m) + std::to_string(k) + " " + m + " v(s" + std::to_string(k) +
                    "_out) from=" + spice_number(from) + " to=" + spice_number(stop) + "\n";
    text += ".end\n";
    const std::string path = name + ".cir";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    FILE *p = popen(("ngspice -b '" + path + "' 2>/dev/null").c_str(), "r");
    std::map<int, double> peaks;
    char line[512];
    while (p && std::fgets(line, sizeof line, p)) {
        char kind[4];
        int k;
        double v;
        if (std::sscanf(line, "%3[maxin]%d = %lf", kind, &k, &v) == 3) peaks[k] = std::max(peaks[k], std::fabs(v));
    }
    if (p) pclose(p);
    return peaks;
}

struct range_case {
    stage_kind kind;
    filter_class fclass;
    std::vector<double> qs;
};

// A rising q makes the inner nodes peak before the output does.
TEST(DynamicRange, NgspiceTransientAtTheLimitAndOneDecibelAbove) {
    const range_case table[] = {
        {stage_kind::sallen_key, Lowpass, {0.6, 3}},
        {stage_kind::sallen_key, Lowpass, {4, 0.6, 1.2}},
        {stage_kind::multiple_feedback, Lowpass, {3, 0.7}},
        {stage_kind::multiple_feedback, Highpass, {0.7, 2.5}},
        {stage_kind::sallen_key, Bandpass, {2, 2}},
    };
    const double f0 = 1000;
    // One-pole op-amps: an ideal one's gain of 1e9 leaves ngspice no step
    // through the corner of its clipping.
    opamp_model m;
    m.gbw = 1000 * f0;
    m.supply_pos = 15;
    m.supply_neg = -15;
    m.swing = 1.5;
    opamp_model linear;  // the same netlist without its rails: how far beyond them a node goes
    linear.gbw = m.gbw;
    const netlist_noise noise{25, {}};
    int index = 0;
    for (const range_case &c : table) {
        for (double rout : {0.0, 300.0}) {  // an output resistance, loaded by the next stage
            m.rout = linear.rout = rout;
            SCOPED_TRACE(std::string(kind_name(c.kind)) + " " + class_in_words(c.fclass) + " " + std::to_string(index));
            std::vector<built_stage> stages;
            for (std::size_t i = 0; i < c.qs.size(); i++)
                stages.push_back(synthesised(c.kind, c.fclass, f0 * (1 + 0.1 * i), c.qs[i]));
            const dynamic_range d = dynamic_range_of(stages, m, band_frequencies(f0 / 10, 3 * f0), 1e-6, 1);
            ASSERT_TRUE(d.found);
            EXPECT_FALSE(d.by_slew);
            const double peak = d.max_input_v_rms * std::sqrt(2.0), limit = 13.5, db = std::pow(10.0, 1 / 20.0);
            const int n = static_cast<int>(stages.size());
            const std::string open = spice_netlist(stages, linear, {10, f0, 2 * f0}, "linear", &noise);
            const std::string railed = spice_netlist(stages, m, {10, f0, 2 * f0}, "railed", &noise);
            auto at = spice_peaks(open, "range" + std::to_string(index) + "a", n, peak, d.at_hz);
            auto above = spice_peaks(open, "range" + std::to_string(index) + "b", n, peak * db, d.at_hz);
            auto clipped = spice_peaks(railed, "range" + std::to_string(index) + "c", n, peak * db, d.at_hz);
            ASSERT_EQ(at.size(), static_cast<std::size_t>(n));
            int beyond = 0;
            for (const auto &[k, v] : at) {
                EXPECT_LE(v, limit * 1.002) << "stage " << k;
                if (above[k] > limit * 1.05) beyond++;
                if (k == d.stage) {
                    EXPECT_NEAR(v / limit, 1, 0.01) << "stage " << k;
                    EXPECT_NEAR(above[k] / limit, db, 0.01);
                    // The rails hold it; behind an output resistance the load's
                    // current takes its drop from the clipped drive.
                    if (rout > 0) {
                        EXPECT_LE(clipped[k] / limit, 1 + 1e-3);
                        EXPECT_GT(clipped[k] / limit, 0.95);
                    } else {
                        EXPECT_NEAR(clipped[k] / limit, 1, 1e-3);
                    }
                }
            }
            EXPECT_EQ(beyond, 1);
            EXPECT_EQ(d.inner, d.stage != n);
            index++;
        }
    }
}

// One follower low-pass well inside its band: the swing limits at the
// stage's gain peak; a slow slew rate limits at the band's top,
// SR / (2 pi f |H(f)|).
TEST(DynamicRange, SwingAndSlewClosedForms) {
    const built_stage s = synthesised(stage_kind::sallen_key, Lowpass, 1000, 0.5);
    opamp_model m;
    m.supply_pos = 12;
    m.supply_neg = -5;
    m.swing = 1;
    const std::vector<double> band = band_frequencies(10, 100);
    dynamic_range d = dynamic_range_of({s}, m, band, 1e-6, 1);
    ASSERT_TRUE(d.found);
    // q = 1/2 has no peak: the most gain is at the band's bottom, all but 1.
    EXPECT_NEAR(d.max_input_v_rms, 4 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(d.dynamic_range_db, 20 * std::log10(4 / std::sqrt(2.0) / 1e-6), 1e-3);
    EXPECT_FALSE(d.inner);
    EXPECT_EQ(dynamic_range_warning(d), "");
    m.slew = 1e3;  // 0.001 V/us
    d = dynamic_range_of({s}, m, band, 1e-6, 1);
    const double h = 1 / (1 + 0.01);  // |H| at f0 / 10 for q = 1/2: 1 / (1 + (f/f0)^2)
    EXPECT_NEAR(d.max_input_v_rms, 1e3 / (two_pi * 100 * h) / std::sqrt(2.0), 1e-4);
    EXPECT_TRUE(d.by_slew);
    EXPECT_EQ(d.at_hz, 100);
    EXPECT_NE(dynamic_range_warning(d).find("slew rate"), std::string::npos);
    // Nothing limits without rails or a slew rate, or without an op-amp.
    EXPECT_FALSE(dynamic_range_of({s}, {}, band, 1e-6, 1).found);
    EXPECT_FALSE(dynamic_range_of({synthesised(stage_kind::rc_lag, Lowpass, 1000, 0)}, m, band, 1e-6, 1).found);
}

}  // namespace
