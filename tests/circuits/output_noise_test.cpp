// The output noise of the cascade as built against ngspice's .noise of the
// same netlist, and against closed forms.
#include <future>

#include "circuits/Output_noise.h"
#include "circuits/Spice_netlist.h"
#include "circuits/Spice_noise.h"
#include "as_built_support.h"
#include "circuits/Stage_circuit.h"
#include "io/Constants.h"

namespace {

using namespace as_built_test;

constexpr double temperature_c = 25;
constexpr double kT4 = 4 * boltzmann * (temperature_c + celsius_zero);

// The density (V/sqrt(Hz)) at each frequency and the integral over the sweep.
struct spice_noise {
    std::vector<std::pair<double, double>> density;
    double total = std::nan("");
    std::vector<std::string> complaints;
};

spice_noise ngspice_noise(const std::string &netlist, const std::string &name, double f1, double f2) {
    // The written netlist with its AC analysis swapped for a noise one.
    const std::size_t printed = netlist.find(".print ac vm(");
    const std::string out = netlist.substr(printed + 13, netlist.find(')', printed) - printed - 13);
    std::string text;
    std::istringstream lines(netlist);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(".ac ", 0) != 0 && line.rfind(".print", 0) != 0 && line != ".end") text += line + "\n";
    text += ".control\nnoise v(" + out + ") Vin dec 200 " + spice_number(f1) + " " + spice_number(f2) +
            "\nsetplot noise1\nprint onoise_spectrum\nsetplot noise2\nprint onoise_total\n.endc\n.end\n";
    const std::string path = name + ".cir";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    // Its notes on standard error would break the table's lines.
    FILE *p = popen(("ngspice -b '" + path + "' 2>'" + path + ".err'").c_str(), "r");
    spice_noise r;
    char line[512];
    while (p && std::fgets(line, sizeof line, p)) {
        std::string lower(line);
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("error") != std::string::npos || lower.find("warning") != std::string::npos)
            r.complaints.push_back(line);
        int index;
        char f[64], v[64];
        if (std::sscanf(line, "%d\t%63s\t%63s", &index, f, v) == 3 && index == static_cast<int>(r.density.size()))
            r.density.emplace_back(number(f), number(v));
        if (std::sscanf(line, "onoise_total = %63s", v) == 1) r.total = number(v);
    }
    if (p) pclose(p);
    std::ifstream err(path + ".err");
    for (std::string l; std::getline(err, l);)
        if (l.find("rror") != std::string::npos || l.find("arning") != std::string::npos) r.complaints.push_back(l);
    return r;
}

struct noise_case {
    stage_kind kind;
    filter_class fclass;
    int order;  // poles
    double f0;
    resistor_series series;
    bool noisy_opamp;  // else ideal and noiseless: the resistors alone
};

// Rails for every op-amp (their limiters add no noise); a one-pole op-amp
// at 100 f0 with en, its 1/f corner at f0 / 3, in, a slew rate, an output
// resistance and an input capacitance, or an ideal noiseless one.
opamp_model opamp_of(const noise_case &c) {
    opamp_model m;
    m.supply_pos = 15;
    m.supply_neg = -15;
    m.swing = 1.5;
    if (!c.noisy_opamp) return m;
    m.gbw = 100 * c.f0;
    m.en = 4.5e-9;
    m.en_corner = c.f0 / 3;
    m.in = 1e-12;
    m.slew = 1e6;
    m.rout = 75;
    m.cin = 2e-12;
    return m;
}

std::vector<built_stage> cascade(const noise_case &c) {
    const double qs[] = {0.55, 0.8, 1.3, 2.5, 6.0};
    std::vector<built_stage> stages;
    for (int i = 0; i < c.order / 2; i++)
        stages.push_back(*searched(synthesised(c.kind, c.fclass, c.f0 * (0.9 + 0.05 * i), qs[i]), c.series));
    if (c.order % 2 == 1)
        stages.push_back(*searched(synthesised(stage_kind::rc_lag, c.fclass, c.f0, 0), c.series));
    return stages;
}

std::vector<noise_case> table() {
    std::vector<noise_case> cases;
    int i = 0;
    for (stage_kind t : {stage_kind::sallen_key, stage_kind::multiple_feedback})
        for (filter_class fc : {Lowpass, Highpass, Bandpass})
            for (int order = 2; order <= 10; order++) {
                if (fc == Bandpass && order % 2 == 1) continue;
                // The levels of the resistors follow f0 and the capacitors' E6 decade.
                const double f0 = std::vector<double>{10, 1000, 47e3}[i % 3];
                const resistor_series s = i % 2 ? resistor_series::e24 : resistor_series::exact;
                cases.push_back({t, fc, order, f0, s, i % 4 < 2});
                i++;
            }
    return cases;
}

// The resistors' noise with ideal op-amps, and with one-pole op-amps with
// their en (and its 1/f corner) and in, as the netlist models them.
TEST(OutputNoise, NgspiceNoiseOfTheWrittenNetlist) {
    const std::vector<noise_case> cases = table();
    std::vector<std::future<spice_noise>> runs;
    for (std::size_t i = 0; i < cases.size(); i++) {
        const noise_case &c = cases[i];
        const netlist_noise noise{temperature_c, {}};
        const std::string netlist =
            spice_netlist(cascade(c), opamp_of(c), {10, c.f0, 2 * c.f0}, "noise " + std::to_string(i), &noise);
        runs.push_back(std::async(std::launch::async, ngspice_noise, netlist, "noise" + std::to_string(i),
                                  0.1 * c.f0, 10 * c.f0));
        if (runs.size() % 6 == 0) runs[runs.size() - 6].wait();
    }
    for (std::size_t i = 0; i < cases.size(); i++) {
        const noise_case &c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + ": " + kind_name(c.kind) + " " + class_in_words(c.fclass) +
                     " order " + std::to_string(c.order) + " f0 " + std::to_string(c.f0));
        const spice_noise spice = runs[i].get();
        EXPECT_EQ(spice.complaints, std::vector<std::string>{});
        ASSERT_GT(spice.density.size(), 300u);
        std::vector<double> f;
        for (const auto &row : spice.density) f.push_back(row.first);
        const output_noise ours = noise_of(cascade(c), opamp_of(c), temperature_c, f, 0.1 * c.f0, 10 * c.f0);
        for (std::size_t k = 0; k < f.size(); k++)
            ASSERT_NEAR(20 * std::log10(ours.density[k] / spice.density[k].second), 0, 0.1) << "at " << f[k] << " Hz";
        EXPECT_NEAR(ours.integrated_v_rms / spice.total, 1, 0.01);
        // The shares add up to the whole.
        double squares = 0;
        for (const noise_contributor &n : ours.contributors) squares += n.uv_rms * n.uv_rms;
        EXPECT_NEAR(std::sqrt(squares) / (ours.integrated_v_rms * 1e6), 1, 1e-9);
    }
}

// A lone RC low-pass: 4kTR / (1 + (f/fc)^2), and over a band
// (2kT / (pi C)) (atan(f2/fc) - atan(f1/fc)).
TEST(OutputNoise, SingleRcAgainstClosedForms) {
    const struct {
        double R, C, f1, f2;
    } table[] = {{1e3, 1e-6, 1, 1e4}, {1e4, 1e-8, 10, 1e5}, {1e6, 1e-9, 0.01, 1e3}, {100, 1e-12, 1e3, 1e11}};
    for (const auto &t : table) {
        SCOPED_TRACE(t.R);
        const built_stage lag{stage_kind::rc_lag, Lowpass, t.R * t.C, 0, t.R, 0, 0, t.C, 0, 0, 0, 0, 1};
        const double fc = 1 / (two_pi * t.R * t.C);
        const std::vector<double> f = {fc / 100, fc, 7 * fc};
        const output_noise n = noise_of({lag}, {}, temperature_c, f, t.f1, t.f2);
        for (std::size_t k = 0; k < f.size(); k++)
            EXPECT_NEAR(n.density[k] / std::sqrt(kT4 * t.R / (1 + (f[k] / fc) * (f[k] / fc))), 1, 1e-12);
        const double total = std::sqrt(kT4 / (two_pi * t.C) * (std::atan(t.f2 / fc) - std::atan(t.f1 / fc)));
        EXPECT_NEAR(n.integrated_v_rms / total, 1, 1e-6);
        ASSERT_EQ(n.contributors.size(), 1u);
        EXPECT_EQ(n.contributors[0].component, "R1");
        EXPECT_EQ(n.contributors[0].stage, 1);
    }
}

// Well below f0 a Sallen and Key low-pass follower passes its input's
// noise unchanged: en^2 (1 + fc/f) + (4kT + in^2 (R1 + R2)) (R1 + R2),
// the inverting input's in driven by the output; the same with a 1/f corner.
TEST(OutputNoise, OpampNoiseOfAFollowerWellBelowF0) {
    const built_stage s = synthesised(stage_kind::sallen_key, Lowpass, 1000, 0.7071);
    opamp_model m;
    m.en = 4.5e-9;
    m.in = 2e-12;
    m.en_corner = 3;
    const double f = 0.01, R = s.R1 + s.R2;
    const double expected = m.en * m.en * (1 + m.en_corner / f) + (kT4 + m.in * m.in * R) * R;
    const output_noise n = noise_of({s}, m, temperature_c, {f}, 1, 10);
    EXPECT_NEAR(n.density[0] * n.density[0] / expected, 1, 1e-6);
    std::vector<std::string> names;
    for (const noise_contributor &c : n.contributors) names.push_back(c.component);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "R2", "op-amp en", "op-amp in"}));
}

}  // namespace
