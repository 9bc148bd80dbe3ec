// Sensitivities of the circuit as built against the topologies' closed
// forms, and the Monte Carlo runs' reproducibility, yield and statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "circuits/Monte_carlo.h"
#include "circuits/Sensitivity.h"
#include "engine/Tolerance.h"
#include "as_built_support.h"

namespace {

using namespace as_built_test;

// Expected S(f0), S(q), S(gain) by part.
using expected = std::map<std::string, std::array<double, 3>>;

// Unity-gain Sallen and Key low-pass, R1 in series, C2 fed back, C1 to
// ground: w0^2 = 1/(R1 R2 C1 C2), q = sqrt(R1 R2 C1 C2) / (C1 (R1 + R2)).
expected sallen_key_low(const built_stage &s) {
    const double a = s.R1 / (s.R1 + s.R2), b = s.R2 / (s.R1 + s.R2);
    return {{"R1", {-0.5, 0.5 - a, 0}}, {"R2", {-0.5, 0.5 - b, 0}}, {"C1", {-0.5, -0.5, 0}}, {"C2", {-0.5, 0.5, 0}}};
}

// Multiple-feedback low-pass, R1 in, C1 to ground, R3 to the inverting
// input, C2 fed back, R2 fed back: w0^2 = 1/(R2 R3 C1 C2),
// q = w0 C1 / (G1 + G2 + G3), gain -R2/R1.
expected multiple_feedback_low(const built_stage &s) {
    const double G1 = 1 / s.R1, G2 = 1 / s.R2, G3 = 1 / s.R3, G = G1 + G2 + G3;
    return {{"R1", {0, G1 / G, -1}},
            {"R2", {-0.5, -0.5 + G2 / G, 1}},
            {"R3", {-0.5, -0.5 + G3 / G, 0}},
            {"C1", {-0.5, 0.5, 0}},
            {"C2", {-0.5, -0.5, 0}}};
}

struct sensitivity_case {
    stage_kind kind;
    double f0, q;
    expected (*closed_form)(const built_stage &);
};

const sensitivity_case sensitivity_cases[] = {
    {stage_kind::sallen_key, 1000, 0.7071068, sallen_key_low},
    {stage_kind::sallen_key, 3, 5, sallen_key_low},
    {stage_kind::sallen_key, 2e5, 0.55, sallen_key_low},
    {stage_kind::multiple_feedback, 1000, 1, multiple_feedback_low},
    {stage_kind::multiple_feedback, 50, 8, multiple_feedback_low},
};

TEST(Sensitivity, LowPassStagesMeetTheirClosedForms) {
    const tolerances t{0.01, 0.05, 0, spread_shape::uniform};
    for (const sensitivity_case &c : sensitivity_cases) {
        built_stage s = synthesised(c.kind, Lowpass, c.f0, c.q);
        s.R2 *= 1.7;  // unequal resistors, so that the q terms differ
        SCOPED_TRACE(std::string(kind_name(c.kind)) + " f0 " + std::to_string(c.f0) + " q " + std::to_string(c.q));
        const stage_sensitivity got = sensitivity_of(s, {}, t);
        ASSERT_TRUE(got.found);
        const expected want = c.closed_form(s);
        ASSERT_EQ(got.parts.size(), want.size());
        double f0_worst = 0, q_worst = 0;
        for (const part_sensitivity &p : got.parts) {
            SCOPED_TRACE(p.name);
            ASSERT_EQ(want.count(p.name), 1u);
            const auto &w = want.at(p.name);
            EXPECT_NEAR(p.f0, w[0], 1e-7);
            EXPECT_NEAR(p.q, w[1], 1e-7);
            EXPECT_NEAR(p.gain, w[2], 1e-7);
            const double tol = p.name[0] == 'R' ? 0.01 : 0.05;
            EXPECT_EQ(p.tolerance, tol);
            f0_worst += std::fabs(w[0]) * tol;
            q_worst += std::fabs(w[1]) * tol;
        }
        EXPECT_NEAR(got.f0_worst, f0_worst, 1e-8);
        EXPECT_NEAR(got.q_worst, q_worst, 1e-8);
    }
}

// A one-pole op-amp lowers the follower's f0 a little: the GBW is a part too.
TEST(Sensitivity, TheOpAmpsGbwIsAPartWhenItHasOne) {
    const built_stage s = synthesised(stage_kind::sallen_key, Lowpass, 10e3, 2);
    const stage_sensitivity ideal = sensitivity_of(s, {}, {});
    const stage_sensitivity real = sensitivity_of(s, {1e6}, {0, 0, 0.2, spread_shape::uniform});
    EXPECT_EQ(ideal.parts.size() + 1, real.parts.size());
    const part_sensitivity &gbw = real.parts.back();
    EXPECT_EQ(gbw.name, "GBW");
    EXPECT_GT(gbw.f0, 0);
    EXPECT_LT(gbw.f0, 0.1);
    EXPECT_NEAR(real.f0_worst, std::fabs(gbw.f0) * 0.2, 1e-12);
}

// A fourth-order Butterworth low-pass of two Sallen and Key stages at 1 kHz.
monte_carlo_plan butterworth_plan() {
    monte_carlo_plan plan;
    plan.stages = {synthesised(stage_kind::sallen_key, Lowpass, 1000, 0.5411961),
                   synthesised(stage_kind::sallen_key, Lowpass, 1000, 1.3065630)};
    plan.opamp.gbw = 1e6;
    plan.fclass = Lowpass;
    for (int i = 0; i < 400; i++) plan.hz.push_back(10 * std::pow(1e4, i / 399.0));
    for (int i = 0; i < 400; i++)
        if (plan.hz[i] <= 1000) plan.passband.push_back(i);
    plan.allowed_db = 0.5;
    set_nominal(plan);
    return plan;
}

TEST(MonteCarlo, TheSameSeedGivesTheSameRunsOnAnyNumberOfThreads) {
    const monte_carlo_plan plan = butterworth_plan();
    const tolerances t{0.01, 0.05, 0.1, spread_shape::gauss};
    monte_carlo_options o;
    o.runs = 700;  // not a whole number of the threads' chunks
    o.seed = 42;
    o.threads = 1;
    o.envelope = true;
    const monte_carlo_result one = monte_carlo(plan, t, o);
    o.threads = 8;
    const monte_carlo_result eight = monte_carlo(plan, t, o);
    ASSERT_EQ(one.envelope.low.size(), plan.hz.size());
    EXPECT_EQ(one.envelope.low, eight.envelope.low);
    EXPECT_EQ(one.envelope.high, eight.envelope.high);
    EXPECT_EQ(one.envelope.p5, eight.envelope.p5);
    EXPECT_EQ(one.envelope.p95, eight.envelope.p95);
    for (std::size_t i = 0; i < plan.hz.size(); i++) {
        EXPECT_LE(one.envelope.low[i], one.envelope.p5[i]);
        EXPECT_LE(one.envelope.p5[i], one.envelope.p95[i]);
        EXPECT_LE(one.envelope.p95[i], one.envelope.high[i]);
    }
    ASSERT_EQ(one.figures.size(), 700u);
    for (std::size_t i = 0; i < one.figures.size(); i++) {
        EXPECT_EQ(one.figures[i].passband_gain_db, eight.figures[i].passband_gain_db);
        EXPECT_EQ(one.figures[i].f3db, eight.figures[i].f3db);
        EXPECT_EQ(one.figures[i].margin_db, eight.figures[i].margin_db);
        const run_figures alone = run_once(plan, t, 42, static_cast<long>(i));
        EXPECT_EQ(alone.f3db, one.figures[i].f3db);
    }
    EXPECT_EQ(one.passed, eight.passed);
    o.seed = 43;
    EXPECT_NE(monte_carlo(plan, t, o).figures[0].f3db, one.figures[0].f3db);
}

// Uniform draws of R and C within +-tol move f0 = 1/(2 pi sqrt(R1 R2 C1 C2))
// by a known spread: the -3 dB frequency's spread follows it, and its median
// sits on the nominal's. The allowed band set at the median deviation puts
// the yield at one half within its interval.
TEST(MonteCarlo, PercentilesAndAYieldAtTheEdge) {
    monte_carlo_plan plan = butterworth_plan();
    const run_figures nominal = run_once(plan, {}, 1, -1);
    EXPECT_NEAR(nominal.f3db, 1000, 2);
    EXPECT_EQ(nominal.margin_db, plan.allowed_db);
    const tolerances t{0.01, 0.01, 0, spread_shape::uniform};
    monte_carlo_options o;
    o.runs = 4000;
    const monte_carlo_result spread = monte_carlo(plan, t, o);
    EXPECT_NEAR(spread.f3db.p50 / nominal.f3db, 1, 0.002);
    // Each ln f0 term is (ln(1 + u tol))/2 for four parts: the sum's 95th
    // percentile is near 1.645 sigma, sigma = sqrt(4 tol^2/3)/2.
    const double sigma = std::sqrt(4 * 0.01 * 0.01 / 3) / 2;
    EXPECT_NEAR(std::log(spread.f3db.p95 / nominal.f3db), 1.645 * sigma, 0.1 * 1.645 * sigma);
    EXPECT_NEAR(std::log(nominal.f3db / spread.f3db.p5), 1.645 * sigma, 0.1 * 1.645 * sigma);
    plan.allowed_db -= spread.margin.p50;
    const monte_carlo_result edge = monte_carlo(plan, t, o);
    EXPECT_LE(edge.yield_low, 0.5);
    EXPECT_GE(edge.yield_high, 0.5);
    EXPECT_NEAR(edge.yield, 0.5, 0.001);
}

TEST(MonteCarlo, PercentilesAndWilsonIntervals) {
    // numpy.percentile([1, 2, 3, 4, 10], [5, 50, 95]) = 1.2, 3, 8.8
    EXPECT_NEAR(percentile({10, 4, std::nan(""), 1, 3, 2}, 0.05), 1.2, 1e-12);
    EXPECT_NEAR(percentile({10, 4, 1, 3, 2}, 0.5), 3, 1e-12);
    EXPECT_NEAR(percentile({10, 4, 1, 3, 2}, 0.95), 8.8, 1e-12);
    EXPECT_TRUE(std::isnan(percentile({}, 0.5)));
    struct wilson_case {
        long k, n;
        double low, high;  // Wilson's score interval at z = 1.96
    } cases[] = {{0, 10, 0, 0.277533}, {5, 10, 0.236590, 0.763410}, {10, 10, 0.722467, 1}};
    for (const wilson_case &c : cases) {
        double low, high;
        wilson_interval(c.k, c.n, low, high);
        EXPECT_NEAR(low, c.low, 1e-5) << c.k << " of " << c.n;
        EXPECT_NEAR(high, c.high, 1e-5) << c.k << " of " << c.n;
    }
}

TEST(Tolerance, GradesAndSpreadsAsTyped) {
    struct setting_case {
        const char *key, *value;
        const char *stored;  // nullptr: refused
    } cases[] = {{"tolerance-r", "1%", "1%"},   {"tolerance-r", "0.1", "0.1%"}, {"tolerance-r", "3%", nullptr},
                 {"tolerance-r", "1m%", nullptr}, {"tolerance-c", "10 %", "10%"}, {"tolerance-c", "0.5%", nullptr},
                 {"distribution", "gauss", "gauss"}, {"distribution", "normal", nullptr},
                 {"gbw-spread", "20%", "20%"},  {"gbw-spread", "101", nullptr},   {"tolerance-r", "", ""}};
    for (const setting_case &c : cases) {
        tolerance_controls t;
        t.r = "5%";
        const std::string why = set_tolerance(t, c.key, c.value);
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        if (c.stored == nullptr) {
            EXPECT_NE(why, "");
            EXPECT_EQ(t.r, "5%");  // unchanged
        } else {
            EXPECT_EQ(why, "");
            EXPECT_EQ(tolerance_text(t, c.key), c.stored);
        }
    }
    tolerance_controls t;
    EXPECT_FALSE(read_tolerances(t).any());
    set_tolerance(t, "tolerance-c", "5%");
    set_tolerance(t, "distribution", "gauss");
    const tolerances read = read_tolerances(t);
    EXPECT_EQ(read.c, 0.05);
    EXPECT_EQ(read.r, 0);
    EXPECT_EQ(read.shape, spread_shape::gauss);
}

}  // namespace

#include "circuits/Histogram.h"

namespace {

TEST(MonteCarlo, HistogramsCountEveryFiniteValue) {
    // 0..999 and a NaN: the 0.5th percentile 4.995, the 99.5th 994.005; ten
    // bins of 98.901 each, the tails in the end bins.
    std::vector<double> v;
    for (int i = 0; i < 1000; i++) v.push_back(i);
    v.push_back(std::nan(""));
    const histogram h = histogram_of(v, 10);
    EXPECT_NEAR(h.low, 4.995, 1e-9);
    EXPECT_NEAR(h.high, 994.005, 1e-9);
    ASSERT_EQ(h.counts.size(), 10u);
    EXPECT_EQ(h.total(), 1000);
    EXPECT_EQ(h.counts[0], 104);  // 0 .. 103.896: 5 below the range and 99 in the bin
    const histogram flat = histogram_of({2, 2, 2}, 10);
    EXPECT_EQ(flat.counts, std::vector<long>{3});
    EXPECT_TRUE(histogram_of({}, 10).counts.empty());
}

}  // namespace

#include "circuits/Stage_parts.h"
#include "circuits/Stage_circuit.h"

namespace {

// Every resistor and capacitor a stage's circuit has is a part the runs
// draw: a part without a member of the stage would keep its nominal value.
TEST(StageParts, EveryResistorAndCapacitorOfEveryStage) {
    const stage_kind kinds[] = {stage_kind::sallen_key, stage_kind::multiple_feedback, stage_kind::rc_lag};
    for (stage_kind k : kinds)
        for (filter_class fc : {Lowpass, Highpass, Bandpass}) {
            if (k == stage_kind::rc_lag && fc == Bandpass) continue;
            for (double q : {0.6, 3.0})
                for (bool divider : {false, true}) {
                    built_stage s = synthesised(k, fc, 1000, q);
                    if (divider) s.Rd = 10e3;  // an input divider, where the stage takes one
                    int passive = 0;
                    for (const element &e : stage_circuit(s, 1, input_node).elements)
                        if (e.kind == part::resistor || e.kind == part::capacitor) passive++;
                    EXPECT_EQ(static_cast<int>(stage_parts(s).size()), passive)
                        << kind_name(k) << " " << class_in_words(fc) << " q " << q << (divider ? " with Rd" : "");
                }
        }
}

}  // namespace
