// The table the realisation window shows beside the picture.
#include "circuits/As_built_table.h"
#include "as_built_support.h"
#include "circuits/Preferred_values.h"
#include "io/Engineering_format.h"

namespace {

using namespace as_built_test;

TEST(AsBuiltTable, EveryComponentFigureAndLimit) {
    const built_stage s =
        *searched(synthesised(stage_kind::sallen_key, Lowpass, 1000, 1), resistor_series::e96);
    const built_stage lag =
        *searched(synthesised(stage_kind::rc_lag, Lowpass, 1000, 0), resistor_series::e96);
    const as_built_tables t = tables_for({s, lag}, resistor_series::e96, {1e4}, 1000);
    ASSERT_EQ(t.stages.size(), 2u);
    EXPECT_EQ(t.stages[0].title, "Stage 1: Sallen and Key low-pass");
    EXPECT_EQ(t.stages[1].title, "Stage 2: first-order RC low-pass");
    std::vector<std::string> labels;
    for (const table_row &r : t.stages[0].rows) labels.push_back(r.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"R1", "R2", "C2", "C1", "", "f0", "q", "gain",
                                                "least GBW", ""}));
    const table_row &r1 = t.stages[0].rows[0];
    EXPECT_EQ(r1.value, engineering_trimmed(s.R1, "Ω"));
    EXPECT_EQ(r1.detail, "E96");
    EXPECT_EQ(t.stages[0].rows[2].detail, "");
    EXPECT_EQ(t.stages[0].rows[5].value, "1 kHz");
    // A 10 kHz op-amp is far too slow for a 1 kHz stage at q = 1.
    EXPECT_EQ(t.stages[0].rows[9].value, "The entered GBW 10 kHz is below it.");
    EXPECT_EQ(t.stages[1].rows.back().value, "none (passive)");
    EXPECT_EQ(t.passband.substr(0, 15), "Passband gain: ");
    EXPECT_TRUE(t.warnings.empty());

    // At 1 MHz the two-resistor band-pass needs a few picofarads.
    const built_stage band = synthesised(stage_kind::multiple_feedback, Bandpass, 1e6, 5);
    const as_built_tables b = tables_for({band}, resistor_series::exact, {}, 1e6);
    ASSERT_FALSE(b.warnings.empty());
    EXPECT_EQ(b.warnings[0].substr(0, 10), "Stage 1 C2");
    EXPECT_NE(b.warnings[0].find("is outside 10 pF to 10 µF"), std::string::npos);
    EXPECT_EQ(b.stages[0].rows[0].detail, "");  // exact values: no series
}

// The series' own values at the ends of the range are inside it, however the
// synthesis rounds to them.
TEST(AsBuiltTable, SeriesValuesAtTheLimitsAreInside) {
    std::ostringstream sink;
    std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());  // Fn_e6's mantissa line
    std::vector<double> capacitors;
    for (double c : {1e-11, 1.04e-11, 0.99e-11, 1e-5, 1.1e-5, 0.95e-5}) {
        capacitors.push_back(nearest(c, _e6));
        capacitors.push_back(Fn_e6(c));
        capacitors.push_back(nearest_member(c, preferred_series(_e6)));
    }
    std::cout.rdbuf(saved);
    const series e96 = resistor_table(resistor_series::e96);
    for (double c : capacitors) {
        for (double r : {nearest_member(100.4, e96), nearest_member(99.6, e96),
                         nearest_member(1.004e7, e96), nearest_member(0.996e7, e96)}) {
            const built_stage lag{stage_kind::rc_lag, Lowpass, r * c, 0, r, 0, 0, c, 0, 0, 0, 0, 1};
            const as_built_tables t = tables_for({lag}, resistor_series::e96, {}, 1);
            EXPECT_TRUE(t.warnings.empty()) << c << " F, " << r << " ohm: " << t.warnings[0];
        }
    }
}

}  // namespace
