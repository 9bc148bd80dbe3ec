#include "circuits/Headroom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "circuits/Circuit_relations.h"
#include "circuits/Nodal_analysis.h"
#include "circuits/Stage_circuit.h"
#include "io/Constants.h"
#include "circuits/Stage_response.h"
#include "io/Decibels.h"

namespace {

// A log grid fine enough that the sampled maximum sits beside a peak of q
// up to a few hundred, from two decades below the lowest f0 to two above
// the highest; the peak is then refined between the grid's neighbours.
constexpr int points_per_decade = 160;
constexpr double margin_decades = 2;

// The largest of a level sampled as its squares on the grid, refined by a
// golden-section search on log omega between the largest sample's neighbours.
template <typename Level>
double refined_peak(const std::vector<double> &omega, const std::vector<double> &squared, Level level) {
    const int n = static_cast<int>(omega.size());
    const int best = static_cast<int>(std::max_element(squared.begin(), squared.end()) - squared.begin());
    double a = std::log(omega[std::max(best - 1, 0)]), b = std::log(omega[std::min(best + 1, n - 1)]);
    const double r = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - r * (b - a), x2 = a + r * (b - a);
    double f1 = level(std::exp(x1)), f2 = level(std::exp(x2));
    while (b - a > 1e-7) {
        if (f1 < f2) {
            a = x1, x1 = x2, f1 = f2;
            x2 = a + r * (b - a);
            f2 = level(std::exp(x2));
        } else {
            b = x2, x2 = x1, f2 = f1;
            x1 = b - r * (b - a);
            f1 = level(std::exp(x1));
        }
    }
    return std::max({std::sqrt(squared[best]), f1, f2});
}

}  // namespace

std::vector<double> headroom_db(const std::vector<built_stage> &stages, const opamp_model &m,
                                double passband_db) {
    std::vector<double> out(stages.size(), std::nan(""));
    if (stages.empty()) return out;
    double lo = std::numeric_limits<double>::infinity(), hi = 0;
    for (const built_stage &s : stages) {
        lo = std::min(lo, design_f0(s));
        hi = std::max(hi, design_f0(s));
    }
    const double first = std::log10(lo) - margin_decades, last = std::log10(hi) + margin_decades;
    const int n = static_cast<int>(std::ceil((last - first) * points_per_decade)) + 1;
    std::vector<double> omega(n);
    for (int i = 0; i < n; i++) omega[i] = two_pi * std::pow(10.0, first + (last - first) * i / (n - 1));
    std::vector<stage_response> responses;
    responses.reserve(stages.size());
    std::vector<double> prefix(n, 1.0);  // |H|^2 up to the stage
    for (std::size_t k = 0; k < stages.size(); k++) {
        responses.emplace_back(stages[k], static_cast<int>(k) + 1, m);
        responses.back().multiply_squared(omega, prefix);
        if (stages[k].kind == stage_kind::rc_lag && !stages[k].buffered) continue;
        // The stage's output, and a state-variable stage's inner op-amp
        // outputs: each the stages before it times its own gain.
        auto before = [&](double w) {
            double g = 1;
            for (std::size_t j = 0; j < k; j++) g *= responses[j].magnitude(w);
            return g;
        };
        double peak = refined_peak(omega, prefix, [&](double w) { return before(w) * responses[k].magnitude(w); });
        circuit c = stage_circuit(stages[k], static_cast<int>(k) + 1, input_node);
        for (const std::string &node : inner_opamp_outputs(c)) {
            c.output = node;
            const nodal_system n(c, m);
            auto level = [&](double w) { return before(w) * std::abs(transfer(n, std::complex<double>(0, w))); };
            std::vector<double> squared(omega.size());
            for (std::size_t i = 0; i < omega.size(); i++) squared[i] = std::pow(level(omega[i]), 2);
            peak = std::max(peak, refined_peak(omega, squared, level));
        }
        out[k] = amplitude_db(peak) - passband_db;
    }
    return out;
}


double worst_headroom_db(const std::vector<double> &headroom) {
    double worst = -std::numeric_limits<double>::infinity();
    for (double h : headroom)
        if (!std::isnan(h)) worst = std::max(worst, h);
    return worst;
}
