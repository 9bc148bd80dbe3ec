// The state-variable stages of a table of designs, every stage kind and the
// first-order stage, through the design command: ngspice runs each stage's
// netlist, and the biquad fitted to its complex response gives the f0, q,
// fz and gain the stage claims (the design's with exact values, the
// circuit's own figures with a series); with a one-pole op-amp ngspice
// gives the nodal analysis's magnitude.
#include <cstring>
#include <future>

#include "circuits/As_built.h"
#include "circuits/Circuit_relations.h"
#include "circuits/Dynamic_range.h"
#include "circuits/Headroom.h"
#include "circuits/Spice_netlist.h"
#include "circuits/Stage_parts.h"
#include "circuits/State_variable.h"
#include "cli/Design_command.h"
#include "io/Messages.h"
#include "as_built_support.h"
#include "support/files.h"

namespace {

using namespace as_built_test;
using test_support::captured;
using test_support::scratch_directory;

struct design_case {
    const char *type, *response, *order, *resistors;
    // What the design's stages are, in order: "lp", "hp", "bp", "lpn"
    // (fz above f0), "hpn" (below), "n" (at f0), "lag".
    std::vector<std::string> kinds;
};

const design_case cases[] = {
    {"Low-pass", "Butterworth", "3", "Exact", {"lp", "lag"}},
    {"High-pass", "Chebyshev", "3", "Exact", {"hp", "lag"}},
    {"Band-pass", "Butterworth", "2", "Exact", {"bp", "bp"}},
    {"Low-pass", "Elliptic", "5", "Exact", {"lpn", "lpn", "lag"}},
    {"High-pass", "Inverse Chebyshev", "4", "Exact", {"hpn", "hpn"}},
    {"Band-stop", "Butterworth", "1", "Exact", {"n"}},
    {"Band-pass", "Elliptic", "2", "Exact", {"hpn", "lpn"}},
    {"Band-stop", "Elliptic", "3", "E24", {"hpn", "n", "lpn"}},
    {"Low-pass", "Elliptic", "4", "E96", {"lpn", "lpn"}},
    {"Band-pass", "Chebyshev", "3", "E12", {"bp", "bp", "bp"}},
};

std::string kind_of_stage(const built_stage &s) {
    if (s.kind == stage_kind::rc_lag) return "lag";
    if (s.Tz > 0) return s.Tz < s.T * (1 - 1e-9) ? "lpn" : s.Tz > s.T * (1 + 1e-9) ? "hpn" : "n";
    return s.fclass == Lowpass ? "lp" : s.fclass == Highpass ? "hp" : "bp";
}

// H(s) = (n2 s^2 + n1 s + n0) / (s^2 + d1 s + d0) in x = s T by least
// squares on H D = N, the unknowns n2, n1, n0, d1, d0.
struct biquad {
    double n2, n1, n0, d1, d0;
};

biquad fit(const std::vector<spice_row> &rows, double T) {
    double A[5][6] = {};
    for (const spice_row &r : rows) {
        const std::complex<double> x(0, two_pi * r.f * T), h(r.vm, r.vdb);  // vr, vi
        // x^2 n2 + x n1 + n0 - h x d1 - h d0 = h x^2
        const std::complex<double> row[5] = {x * x, x, 1.0, -h * x, -h}, rhs = h * x * x;
        for (int part = 0; part < 2; part++) {
            double a[5], b = part ? rhs.imag() : rhs.real();
            for (int k = 0; k < 5; k++) a[k] = part ? row[k].imag() : row[k].real();
            for (int i = 0; i < 5; i++) {
                for (int j = 0; j < 5; j++) A[i][j] += a[i] * a[j];
                A[i][5] += a[i] * b;
            }
        }
    }
    for (int k = 0; k < 5; k++) {
        int p = k;
        for (int i = k + 1; i < 5; i++)
            if (std::fabs(A[i][k]) > std::fabs(A[p][k])) p = i;
        std::swap(A[k], A[p]);
        for (int i = 0; i < 5; i++) {
            if (i == k) continue;
            const double f = A[i][k] / A[k][k];
            for (int j = k; j < 6; j++) A[i][j] -= f * A[k][j];
        }
    }
    return {A[0][5] / A[0][0], A[1][5] / A[1][1], A[2][5] / A[2][2], A[3][5] / A[3][3], A[4][5] / A[4][4]};
}

// The one stage's netlist, printing the output's real and imaginary parts
// over 0.2 f0 to 5 f0.
std::string complex_netlist(const built_stage &s, const opamp_model &m) {
    const double f0 = design_f0(s);
    std::string text = spice_netlist({s}, m, {400, 0.2 * f0, 5 * f0}, "state-variable stage");
    const std::size_t print = text.find(".print ac vm(");
    const std::size_t open = text.find('(', print), close = text.find(')', open);
    const std::string node = text.substr(open + 1, close - open - 1);
    text.replace(print, text.find('\n', print) - print,
                 ".print ac real(v(" + node + ")) imag(v(" + node + "))");
    return text;
}

TEST(StateVariable, NgspiceGivesTheF0QFzAndGainTheStagesClaim) {
    scratch_directory top;
    struct run {
        std::string what;
        built_stage stage;
        std::future<spice_output> out;
    };
    std::vector<run> runs;
    int number = 0;
    for (const design_case &k : cases) {
        const std::string what = std::string(k.type) + " " + k.response + " " + k.order + " " + k.resistors;
        SCOPED_TRACE(what);
        TFilter f;
        controls c{k.type, k.response, "State variable", "1000", "", k.order, "0.5", "300"};
        c.resistors = k.resistors;
        c.stopband = "50";
        command_outcome out;
        captured([&] { out = design_command(f, "Syn\n", c); });
        ASSERT_EQ(out.refusal, "");
        ASSERT_EQ(f.built_count, k.kinds.size());
        for (std::uint32_t i = 0; i < f.built_count; i++) {
            const built_stage &s = f.built[i];
            EXPECT_EQ(kind_of_stage(s), k.kinds[i]) << "stage " << i + 1;
            if (s.kind == stage_kind::rc_lag) continue;
            EXPECT_EQ(s.kind, stage_kind::state_variable);
            const std::string name = top.path() + "/sv" + std::to_string(number++);
            runs.push_back({what + " stage " + std::to_string(i + 1), s,
                            std::async(std::launch::async, ngspice, complex_netlist(s, {}), name)});
            if (runs.size() % 6 == 0) runs[runs.size() - 6].out.wait();
        }
    }
    double worst_design = 0, worst_claim = 0;
    for (run &r : runs) {
        SCOPED_TRACE(r.what);
        const spice_output out = r.out.get();
        EXPECT_EQ(out.complaints, std::vector<std::string>{});
        ASSERT_EQ(out.rows.size(), 400u);
        const built_stage &s = r.stage;
        const biquad h = fit(out.rows, s.T);
        const double w0 = std::sqrt(h.d0);
        const double f0 = w0 / (two_pi * s.T), q = w0 / h.d1;
        double gain;
        switch (reference_of_stage(s.fclass, s.T, s.Tz)) {
        case gain_reference::dc: gain = h.n0 / h.d0; break;
        case gain_reference::high_frequency: gain = h.n2; break;
        default: gain = h.n1 / h.d1; break;
        }
        // What the stage claims: its figures as built (the netlist's
        // "realised" line), and with exact values the design itself.
        const stage_figures claim = realised(s, {});
        EXPECT_NEAR(f0 / claim.f0, 1, 1e-5);
        EXPECT_NEAR(q / claim.q, 1, 1e-5);
        EXPECT_NEAR(gain / claim.gain, 1, 1e-5);
        double error = std::max({std::fabs(f0 / claim.f0 - 1), std::fabs(q / claim.q - 1), std::fabs(gain / claim.gain - 1)});
        if (s.Tz > 0) {
            const double fz = std::sqrt(h.n0 / h.n2) / (two_pi * s.T);
            EXPECT_NEAR(fz / claim.fz, 1, 1e-5);
            EXPECT_NEAR(h.n1 / std::sqrt(h.n0 * h.n2), 0, 1e-4) << "zeros on the axis";
            error = std::max(error, std::fabs(fz / claim.fz - 1));
            if (r.what.find("Exact") != std::string::npos) {
                EXPECT_NEAR(fz / design_fz(s), 1, 1e-5);
                worst_design = std::max(worst_design, std::fabs(fz / design_fz(s) - 1));
            }
        } else {
            EXPECT_NEAR(h.n0 * h.n2 + h.n1 * h.n1 * (s.fclass == Bandpass ? 0 : 1), 0, 1e-5)
                << "one term of the numerator";
        }
        worst_claim = std::max(worst_claim, error);
        if (r.what.find("Exact") != std::string::npos) {
            EXPECT_NEAR(f0 / design_f0(s), 1, 1e-5);
            EXPECT_NEAR(q / s.q, 1, 1e-5);
            // Every stage inverts but the band-pass, gain 1 at its reference.
            EXPECT_NEAR(gain, s.fclass == Bandpass && !(s.Tz > 0) ? 1 : -1, 1e-5);
            worst_design = std::max({worst_design, std::fabs(f0 / design_f0(s) - 1), std::fabs(q / s.q - 1),
                                     std::fabs(std::fabs(gain) - 1)});
        }
    }
    std::printf("largest relative error of ngspice: %.2g against the design, %.2g against the claims\n",
                worst_design, worst_claim);
}

// With a one-pole op-amp the netlist's four op-amps per stage give the
// magnitude nodal analysis gives, the whole cascade.
TEST(StateVariable, NgspiceGivesTheNodalMagnitudeWithAOnePoleOpamp) {
    scratch_directory dir;
    TFilter f;
    controls c{"Band-stop", "Elliptic", "State variable", "1000", "", "3", "0.5", "300"};
    c.resistors = "E24";
    c.gbw = "20M";
    c.stopband = "50";
    command_outcome out;
    captured([&] { out = design_command(f, "Syn\n", c); });
    ASSERT_EQ(out.refusal, "");
    const spice_output spice = run_ngspice(dir.path() + "/Circuit.cir");
    EXPECT_EQ(spice.complaints, std::vector<std::string>{});
    const auto built = read_csv(dir.path() + "/bode_built.csv");
    // The sweep leaves out 0 Hz but for a low-pass.
    ASSERT_EQ(spice.rows.size() + 1, built.size());
    int compared = 0;
    double worst = 0;
    for (std::size_t i = 1; i < built.size(); i++) {
        const double db = 20 * std::log10(built[i].second);
        if (!(db > -60)) continue;
        EXPECT_NEAR(spice.rows[i - 1].f, built[i].first, 1e-6 * built[i].first);
        EXPECT_NEAR(20 * std::log10(spice.rows[i - 1].vm), db, 0.05) << "at " << built[i].first;
        worst = std::max(worst, std::fabs(20 * std::log10(spice.rows[i - 1].vm) - db));
        compared++;
    }
    EXPECT_GT(compared, 800);
    std::printf("largest difference of ngspice's magnitude: %.2g dB\n", worst);
}

// The tolerance runs and the sensitivities move every resistor and
// capacitor of the stage, each through the member its circuit is built from.
TEST(StateVariable, TheToleranceRunsMoveEveryPart) {
    scratch_directory dir;
    TFilter f;
    controls c{"Low-pass", "Elliptic", "State variable", "1000", "", "4", "0.5", "300"};
    command_outcome out;
    captured([&] { out = design_command(f, "Syn\n", c); });
    ASSERT_EQ(out.refusal, "");
    const built_stage s = f.built[0];
    const circuit nominal = stage_circuit(s, 1, input_node);
    std::vector<std::string> names;
    for (const stage_part &p : stage_parts(s)) {
        names.push_back(p.name);
        built_stage moved = s;
        p.of(moved) *= 1.01;
        const circuit changed = stage_circuit(moved, 1, input_node);
        ASSERT_EQ(changed.elements.size(), nominal.elements.size());
        for (std::size_t i = 0; i < nominal.elements.size(); i++) {
            const element &e = changed.elements[i], &was = nominal.elements[i];
            EXPECT_DOUBLE_EQ(e.value, e.name == p.name + "_s1" ? was.value * 1.01 : was.value) << p.name;
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5", "C1", "R6", "C2", "R7", "R9", "R10"}));
}

// The headroom and the largest input count the loop's own outputs: in a
// low-pass stage of q 5 and gain 1 the high-pass output peaks at
// kH q / sqrt(1 - 1/(4 q^2)), kH = 2 - 1/q, above the output's peak of q / sqrt(...).
TEST(StateVariable, HeadroomAndDynamicRangeSeeTheInnerOutputs) {
    const double q = 5, root = std::sqrt(1 - 1 / (4 * q * q)), inner_peak = (2 - 1 / q) * q / root;
    built_stage s{stage_kind::state_variable, Lowpass, 1 / (two_pi * 1000), q, 0, 0, 0, 10e-9, 10e-9, 0, 0, 0, 1};
    state_variable_resistors(s, 10000, 1);
    ASSERT_NEAR(state_variable_figures(s).gain, -1, 1e-12);
    EXPECT_NEAR(headroom_db({s}, {}, 0)[0], 20 * std::log10(inner_peak), 1e-6);
    opamp_model rails;
    rails.supply_pos = 10;
    rails.supply_neg = -10;
    const dynamic_range d = dynamic_range_of({s}, rails, band_frequencies(100, 10000), 1e-6, 1);
    ASSERT_TRUE(d.found);
    EXPECT_NEAR(d.max_input_v_rms * std::sqrt(2.0) * inner_peak / 10, 1, 1e-2);
}

// Stages of real poles have no loop resistors: the refusal leaves the
// record as it was.
TEST(StateVariable, ARealPolePairIsRefused) {
    scratch_directory dir;
    TFilter f;
    f.fclass = Bandpass;
    f.cclass = StateVariable;
    f.poles = 2;
    f.st[0].T = 1 / (two_pi * 1000);
    f.st[0].q = 0.45;
    std::string refused;
    const std::string printed = captured([&] { refused = f.Synth_StateVariable().message(); });
    EXPECT_EQ(refused, messages::state_variable_low_q);
    EXPECT_EQ(printed.find(messages::state_variable_low_q), std::string::npos);   // the design command says it
    f.st[0].q = 0.55;
    captured([&] { refused = f.Synth_StateVariable().message(); });
    EXPECT_EQ(refused, "");
}

}  // namespace
