// The circuit of each stage, solved by nodal analysis, against the design's
// closed-form stage response and the topologies' circuit relations.
#include <cmath>
#include <complex>

#include "circuits/As_built.h"
#include "circuits/Circuit_relations.h"
#include "circuits/Stage_circuit.h"
#include "as_built_support.h"

namespace {

using namespace as_built_test;
using cplx = std::complex<double>;

struct stage_case {
    stage_kind kind;
    filter_class fclass;
    double f0, q;
};

const stage_case cases[] = {
    {stage_kind::sallen_key, Lowpass, 1000, 0.7071068},
    {stage_kind::sallen_key, Lowpass, 3, 5},
    {stage_kind::sallen_key, Lowpass, 2e5, 20},
    {stage_kind::sallen_key, Highpass, 1000, 0.5},
    {stage_kind::sallen_key, Highpass, 40, 8},
    {stage_kind::sallen_key, Bandpass, 1000, 5},
    {stage_kind::sallen_key, Bandpass, 1e6, 0.5},
    {stage_kind::sallen_key, Bandpass, 7, 0.4},
    {stage_kind::multiple_feedback, Lowpass, 1000, 1},
    {stage_kind::multiple_feedback, Lowpass, 1, 12},
    {stage_kind::multiple_feedback, Highpass, 1000, 0.7071068},
    {stage_kind::multiple_feedback, Highpass, 5e5, 20},
    {stage_kind::multiple_feedback, Bandpass, 1000, 5},
    {stage_kind::multiple_feedback, Bandpass, 20, 0.5},
    {stage_kind::rc_lag, Lowpass, 1000, 0},
    {stage_kind::rc_lag, Highpass, 3e5, 0},
};

// The design's stage: 1/(1 + sT/q + s^2 T^2) times 1, sT or s^2 T^2; the lag
// 1/(1 + sT) times 1 or sT.
cplx design_response(const built_stage &s, cplx x /* s T */) {
    if (s.kind == stage_kind::rc_lag) return (s.fclass == Highpass ? x : 1.0) / (1.0 + x);
    const cplx d = 1.0 + x / s.q + x * x;
    return (s.fclass == Lowpass ? 1.0 : s.fclass == Highpass ? x * x : x) / d;
}

TEST(CircuitRelations, ExactValuesAndAnIdealOpAmpGiveTheDesign) {
    for (const stage_case &c : cases) {
        const built_stage s = synthesised(c.kind, c.fclass, c.f0, c.q);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.fclass) +
                     " f0 " + std::to_string(c.f0) + " q " + std::to_string(c.q));
        const stage_figures r = realised(s, {});
        ASSERT_TRUE(r.found);
        EXPECT_NEAR(r.f0 / c.f0, 1, 1e-9);
        if (c.kind != stage_kind::rc_lag) {
            EXPECT_NEAR(r.q / c.q, 1, 1e-9);
        }
        const relation_figures closed = ideal_figures(s);
        EXPECT_NEAR(closed.f0 / r.f0, 1, 1e-9);
        if (c.kind != stage_kind::rc_lag) {
            EXPECT_NEAR(closed.q / r.q, 1, 1e-9);
        }
        EXPECT_NEAR(closed.gain / r.gain, 1, 1e-9);
        // The magnitude over three decades around f0, against the design's
        // stage scaled by the gain at its reference frequency (the band-pass
        // design peaks at q).
        const nodal_system n(stage_circuit(s, 1, input_node), {});
        const double scale =
            s.fclass == Bandpass && c.kind != stage_kind::rc_lag ? r.gain / c.q : r.gain;
        for (double ratio : {0.03, 0.3, 0.9, 1.0, 1.1, 3.0, 30.0}) {
            const cplx x(0, ratio);
            const double expected = std::abs(scale * design_response(s, x));
            const double got = std::abs(transfer(n, x / s.T));
            EXPECT_NEAR(got / expected, 1, 1e-9) << "at " << ratio << " f0";
        }
    }
}

// Known gains: Sallen and Key followers 1, multiple-feedback -1 (low-pass
// R1 = R2, high-pass C1 = C2), the equal-component band-pass K q with
// K = 3 - 1/q at its centre, the two-resistor band-pass (R2/R1) C1/(C1 + C2).
TEST(CircuitRelations, GainsAtTheReferenceFrequency) {
    struct gain_case {
        stage_case c;
        double gain;
    };
    const built_stage mf_band = synthesised(stage_kind::multiple_feedback, Bandpass, 1000, 5);
    const gain_case table[] = {
        {{stage_kind::sallen_key, Lowpass, 1000, 1}, 1},
        {{stage_kind::sallen_key, Highpass, 1000, 1}, 1},
        {{stage_kind::sallen_key, Bandpass, 1000, 5}, (3 - 1 / 5.0) * 5},
        {{stage_kind::multiple_feedback, Lowpass, 1000, 1}, -1},
        {{stage_kind::multiple_feedback, Highpass, 1000, 1}, -1},
        {{stage_kind::multiple_feedback, Bandpass, 1000, 5},
         -mf_band.R2 / mf_band.R1 * mf_band.C1 / (mf_band.C1 + mf_band.C2)},
    };
    for (const gain_case &g : table) {
        const built_stage s = synthesised(g.c.kind, g.c.fclass, g.c.f0, g.c.q);
        EXPECT_NEAR(realised(s, {}).gain, g.gain, 1e-9 * std::fabs(g.gain));
    }
}

}  // namespace

// An input or output that no element touches is no fault of the analysis:
// such an input drives nothing, and such an output makes the system singular.
TEST(CircuitRelations, ANodeNoElementTouchesIsANodeOfItsOwn) {
    const circuit divider{{{part::resistor, "R1", "in", "out", "", 1e3}, {part::resistor, "R2", "out", "0", "", 1e3}},
                          "in", "out"};
    EXPECT_NEAR(transfer(nodal_system(divider, {}), 0.0), 0.5, 1e-15);
    EXPECT_EQ(transfer(nodal_system(circuit{divider.elements, "nowhere", "out"}, {}), 0.0), 0.0);
    const nodal_system n(circuit{divider.elements, "in", "elsewhere"}, {});
    EXPECT_TRUE(std::isnan(transfer(n, 0.0)));
    EXPECT_EQ(terms_at(n, 1.0).denominator, 0.0);
}
