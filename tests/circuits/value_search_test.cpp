// The search for series values: never worse than rounding each resistor
// alone, over a few thousand stages as the syntheses make them.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "circuits/As_built.h"
#include "circuits/Circuit_relations.h"
#include "circuits/Preferred_values.h"
#include "circuits/Stage_circuit.h"
#include "circuits/Value_search.h"
#include "as_built_support.h"

namespace {

using namespace as_built_test;

// A fixed sequence, the same with every standard library.
struct sequence {
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    double next() {  // in [0, 1)
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
    double log_between(double lo, double hi) { return lo * std::pow(hi / lo, next()); }
};

std::vector<built_stage> generated(int count) {
    sequence r;
    std::vector<built_stage> out;
    const stage_kind topologies[] = {stage_kind::sallen_key, stage_kind::multiple_feedback,
                                     stage_kind::rc_lag};
    for (int i = 0; i < count; i++) {
        const stage_kind t = topologies[static_cast<int>(r.next() * 3)];
        const filter_class fc =
            static_cast<filter_class>(t == stage_kind::rc_lag ? static_cast<int>(r.next() * 2)
                                                              : static_cast<int>(r.next() * 3));
        const double f0 = r.log_between(1, 1e6), q = r.log_between(0.5, 20);
        out.push_back(synthesised(t, fc, f0, q));
    }
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST(ValueSearch, NeverWorseThanRoundingEachResistor) {
    const std::vector<built_stage> stages = generated(3000);
    struct figure {
        resistor_series series;
    };
    for (figure f : {figure{resistor_series::e96}, figure{resistor_series::e48},
                     figure{resistor_series::e24}, figure{resistor_series::e12}}) {
        std::vector<double> search_errors, rounding_errors, pair_errors;
        const series t = resistor_table(f.series);
        for (const built_stage &s : stages) {
            const auto r = rounded_each(s, f.series);
            const auto b = searched(s, f.series);
            ASSERT_TRUE(b);
            // Every resistor of the circuit is a member of the series.
            for (const element &e : stage_circuit(*b, 1, input_node).elements) {
                if (e.kind == part::resistor) {
                    EXPECT_EQ(nearest_member(e.value, t), e.value);
                }
            }
            // Rounding alone can leave no stage: a Sallen and Key band-pass
            // gain of 3 or more oscillates.
            const double re = r ? relation_error(*r) : std::numeric_limits<double>::infinity();
            const double be = relation_error(*b);
            EXPECT_LE(be, re);
            search_errors.push_back(be);
            rounding_errors.push_back(re);
            if (s.kind != stage_kind::rc_lag) pair_errors.push_back(be);
        }
        const double worst_search = *std::max_element(search_errors.begin(), search_errors.end());
        const double worst_rounding =
            *std::max_element(rounding_errors.begin(), rounding_errors.end());
        const double worst_pair = *std::max_element(pair_errors.begin(), pair_errors.end());
        std::cout << series_name(f.series) << ": search median " << 100 * median(search_errors)
                  << " %, worst " << 100 * worst_search << " % (second-order stages "
                  << 100 * worst_pair << " %); rounding each median "
                  << 100 * median(rounding_errors) << " %, worst " << 100 * worst_rounding
                  << " %\n";
    }
}

// The errors the search minimises are what the circuit does: nodal analysis
// of the chosen stage agrees with the relations.
TEST(ValueSearch, TheChosenStageDoesWhatTheRelationsSay) {
    for (const built_stage &s : generated(300)) {
        const auto b = searched(s, resistor_series::e24);
        ASSERT_TRUE(b);
        const stage_figures r = realised(*b, {});
        const relation_figures closed = ideal_figures(*b);
        ASSERT_TRUE(r.found);
        EXPECT_NEAR(r.f0 / closed.f0, 1, 1e-9);
        if (b->kind != stage_kind::rc_lag) {
            EXPECT_NEAR(r.q / closed.q, 1, 1e-9);
        }
        EXPECT_NEAR(r.gain / closed.gain, 1, 1e-9);
    }
}

// With a series the multiple-feedback band-pass gets its divider: centre gain
// -1 within a few series steps, f0 and q kept.
TEST(ValueSearch, TheMultipleFeedbackBandPassGetsAnInputDivider) {
    for (double q : {2.0, 5.0, 20.0}) {
        const built_stage s = synthesised(stage_kind::multiple_feedback, Bandpass, 1000, q);
        EXPECT_GT(-ideal_figures(s).gain, 2 * q * q - 1);
        const auto b = searched(s, resistor_series::e96);
        ASSERT_TRUE(b);
        EXPECT_TRUE(std::isfinite(b->R3));
        EXPECT_NEAR(ideal_figures(*b).gain, -1, 0.05);
        EXPECT_LT(relation_error(*b), 0.01);
    }
}

// No resistor pair makes a non-inverting gain below 1.
TEST(ValueSearch, ASeriesCannotReachASallenKeyBandPassBelowHalf) {
    const built_stage s = synthesised(stage_kind::sallen_key, Bandpass, 1000, 0.4);
    EXPECT_FALSE(searched(s, resistor_series::e24));
    EXPECT_FALSE(rounded_each(s, resistor_series::e24));
    EXPECT_TRUE(searched(s, resistor_series::exact));
}

}  // namespace
