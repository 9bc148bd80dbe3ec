// The op-amp's output resistance and input capacitance in the response as
// built and the netlist: the stop-band floor of a Sallen and Key low-pass,
// where C2 carries the input past the op-amp to its output.
#include "circuits/As_built.h"
#include "circuits/Spice_netlist.h"
#include "as_built_support.h"

namespace {

using namespace as_built_test;

struct floor_case {
    double f0, q, gbw, rout, cin;
};

TEST(OutputResistance, SallenKeyStopBandFloorAsNgspiceHasIt) {
    const floor_case table[] = {
        {1000, 0.7071, 1e6, 100, 0},  {1000, 2, 10e6, 50, 5e-12}, {20e3, 0.6, 5e6, 200, 0},
        {100, 0.5412, 1e6, 75, 3e-12}, {1000, 1.3, 0, 100, 0},  // an infinite gain: feedback leaves no output resistance
    };
    for (const floor_case &c : table) {
        SCOPED_TRACE(std::to_string(c.f0) + " Hz, GBW " + std::to_string(c.gbw));
        // A second stage loads the first one's output resistance.
        const std::vector<built_stage> s = {synthesised(stage_kind::sallen_key, Lowpass, c.f0, c.q),
                                            synthesised(stage_kind::sallen_key, Lowpass, 1.2 * c.f0, 0.6)};
        opamp_model m;
        m.gbw = c.gbw;
        m.rout = c.rout;
        m.cin = c.cin;
        // 10 f0 to 1000 f0: the floor, far above where the ideal stage has fallen.
        const ac_sweep sweep{200, 10 * c.f0, 1000 * c.f0};
        const spice_output out = ngspice(spice_netlist(s, m, sweep, "floor"), "floor");
        EXPECT_EQ(out.complaints, std::vector<std::string>{});
        ASSERT_EQ(out.rows.size(), 200u);
        std::vector<double> f;
        for (const spice_row &r : out.rows) f.push_back(r.f);
        const std::vector<double> ours = cascade_magnitude(s, m, f), without = cascade_magnitude(s, {c.gbw}, f);
        for (std::size_t k = 0; k < f.size(); k++)
            ASSERT_NEAR(20 * std::log10(ours[k]), out.rows[k].vdb, 0.5) << "at " << f[k] << " Hz";
        // The floor is the output resistance's: 20 dB or more above the stage without it at 1000 f0.
        if (c.gbw > 0)
            EXPECT_GT(20 * std::log10(ours.back() / without.back()), 20);
        else
            EXPECT_NEAR(ours.back() / without.back(), 1, 1e-6);
    }
}

// The least GBW with an output resistance and input capacitance holds f0
// and q within 1 % of the design with them, as the stage's figures say.
TEST(OutputResistance, LeastGbwWithThem) {
    const built_stage s = synthesised(stage_kind::multiple_feedback, Lowpass, 1000, 3);
    opamp_model rest;
    rest.rout = 500;
    rest.cin = 20e-12;
    const double g = least_gbw(s, nullptr, rest), plain = least_gbw(s);
    EXPECT_NE(g, plain);
    opamp_model m = rest;
    m.gbw = g * 1.001;
    EXPECT_TRUE(within_tolerance(s, m, 1000, 3));
    m.gbw = g * 0.999;
    EXPECT_FALSE(within_tolerance(s, m, 1000, 3));
}

}  // namespace
