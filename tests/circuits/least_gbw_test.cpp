// The least op-amp GBW: simulated at it, f0 and q are within 1 % of the
// design; at 0.8 of it they are not.
#include "circuits/As_built.h"
#include "circuits/Circuit_relations.h"
#include "circuits/Spice_netlist.h"
#include "as_built_support.h"

namespace {

using namespace as_built_test;

struct gbw_case {
    stage_kind kind;
    filter_class fclass;
    double f0, q;
    resistor_series series;
};

const gbw_case cases[] = {
    {stage_kind::sallen_key, Lowpass, 1000, 0.7071068, resistor_series::exact},
    {stage_kind::sallen_key, Lowpass, 1000, 8.82, resistor_series::e24},
    {stage_kind::sallen_key, Highpass, 50, 2, resistor_series::exact},
    {stage_kind::sallen_key, Bandpass, 1e5, 5, resistor_series::e96},
    {stage_kind::sallen_key, Bandpass, 1000, 0.5, resistor_series::exact},
    {stage_kind::multiple_feedback, Lowpass, 1000, 1, resistor_series::exact},
    {stage_kind::multiple_feedback, Lowpass, 3, 20, resistor_series::e96},
    {stage_kind::multiple_feedback, Highpass, 2e4, 0.7071068, resistor_series::e24},
    {stage_kind::multiple_feedback, Bandpass, 1000, 5, resistor_series::exact},
    {stage_kind::multiple_feedback, Bandpass, 1e6, 3, resistor_series::e96},
};

// f0 and q from ngspice: the magnitude's peak of the pair is not f0, so the
// test uses nodal analysis's pair, the one the least GBW is defined on, and
// checks it against ngspice's magnitude at three frequencies.
TEST(LeastGbw, WithinOnePercentAtItAndNotAtFourFifths) {
    for (const gbw_case &c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.fclass) +
                     " q " + std::to_string(c.q));
        const built_stage s = *searched(synthesised(c.kind, c.fclass, c.f0, c.q), c.series);
        bool against_ideal = false;
        const double gbw = least_gbw(s, &against_ideal);
        ASSERT_TRUE(std::isfinite(gbw) && gbw > c.f0);
        double f0_ref = design_f0(s), q_ref = s.q;
        if (against_ideal) {
            const stage_figures ideal = realised(s, {});
            f0_ref = ideal.f0;
            q_ref = ideal.q;
        }
        EXPECT_TRUE(within_tolerance(s, {gbw}, f0_ref, q_ref));
        EXPECT_FALSE(within_tolerance(s, {0.8 * gbw}, f0_ref, q_ref));
        const stage_figures at = realised(s, {gbw});
        const double miss = std::max(std::fabs(at.f0 / f0_ref - 1), std::fabs(at.q / q_ref - 1));
        EXPECT_NEAR(miss, gbw_tolerance, 1e-6);
    }
}

// The stage at its least GBW, run by ngspice: its magnitude at f0/2, f0 and
// 2 f0 is the one-pole model's, so the pair found is the circuit's.
TEST(LeastGbw, NgspiceAgreesAtTheLeastGbw) {
    for (const gbw_case &c : cases) {
        const built_stage s = *searched(synthesised(c.kind, c.fclass, c.f0, c.q), c.series);
        const double gbw = least_gbw(s);
        const auto rows =
            ngspice(spice_netlist({s}, {gbw}, {5, 0.5 * c.f0, 2.5 * c.f0}, "least"), "least").rows;
        ASSERT_EQ(rows.size(), 5u);
        std::vector<double> f;
        for (const auto &r : rows) f.push_back(r.f);
        const std::vector<double> mna = cascade_magnitude({s}, {gbw}, f);
        for (std::size_t k = 0; k < f.size(); k++)
            EXPECT_NEAR(20 * std::log10(rows[k].vm), 20 * std::log10(mna[k]), 0.05);
    }
}

// A passive lag needs no op-amp. A multiple-feedback band-pass at q = 12
// has a noise gain near 1700 at its centre: A0 = 1e5 alone moves its q by
// more than 1 %, so no GBW is enough.
TEST(LeastGbw, NoneForTheLagNoneEnoughForAHighQBandPass) {
    EXPECT_EQ(least_gbw(synthesised(stage_kind::rc_lag, Lowpass, 1000, 0)), 0);
    const built_stage s = *searched(synthesised(stage_kind::multiple_feedback, Bandpass, 1000, 12),
                                    resistor_series::e96);
    const stage_figures fast = realised(s, {1e15});
    EXPECT_GT(std::fabs(fast.q / s.q - 1), gbw_tolerance);
    EXPECT_TRUE(std::isnan(least_gbw(s)));
}

}  // namespace
