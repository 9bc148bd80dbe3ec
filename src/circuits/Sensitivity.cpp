/*
 * Measures how strongly a stage's figures depend on each part by changing one part at a time,
 * solving the stage again with realised and taking the slope between the two results. Every change
 * is made on a copy, so the built stages and the op-amp model stay as they were. The slopes,
 * weighted by the tolerances, are summed into worst-case deviations, and the CSV is written from
 * the finished results.
 */
#include "circuits/Sensitivity.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "engine/Calcs.h"
#include "io/Output_file.h"
#include "io/Number_format.h"
#include "circuits/Stage_parts.h"

namespace {

constexpr double relative_step = 1e-5;
const char *const sensitivity_path = "./sensitivity.csv";

// The sign is dropped because an inverting stage has a negative gain, which has no real logarithm;
// the relative slope is the same.
double log_of(double y) { return std::log(std::fabs(y)); }

// The figures' rounding, about 1e-16 of themselves, over the step's 2e-5 in
// ln x: nothing below 1e-9 is a sensitivity.
constexpr double resolution = 1e-9;
// For example 3e-10 becomes 0, while -0.5 stays -0.5.
double resolved(double s) { return std::round(s / resolution) * resolution + 0.0; }  // + 0: no -0

// d ln y / d ln x from the figures at x (1 + h) and x (1 - h).
part_sensitivity central(const std::string &name, double tolerance, bool pair,
                         const std::function<stage_figures(double)> &at) {
    const stage_figures up = at(1 + relative_step), down = at(1 - relative_step);
    // The exact distance between the two points in ln x, about 2e-5. With it a pure power law
    // comes out right: y proportional to 1/sqrt(x) gives -0.5.
    const double dx = std::log1p(relative_step) - std::log1p(-relative_step);
    part_sensitivity p{name, tolerance, 0, 0, 0};
    // NaN and not 0, which would read as a part without influence. It carries through the sums in
    // sensitivity_of, so the stage's worst case is NaN too.
    if (!up.found || !down.found) return {name, tolerance, NAN, NAN, NAN};
    p.f0 = resolved((log_of(up.f0) - log_of(down.f0)) / dx);
    p.q = pair ? resolved((log_of(up.q) - log_of(down.q)) / dx) : 0;
    p.gain = resolved((log_of(up.gain) - log_of(down.gain)) / dx);
    return p;
}

}  // namespace

stage_sensitivity sensitivity_of(const built_stage &s, const opamp_model &m, const tolerances &t) {
    // The unchanged stage is solved first: without figures there, the part list stays empty and
    // both totals stay 0.
    stage_sensitivity out{s.kind, realised(s, m).found, {}, 0, 0};
    if (!out.found) return out;
    const bool pair = s.kind != stage_kind::rc_lag;
    for (const stage_part &p : stage_parts(s)) {
        const double tolerance = p.kind == part::resistor ? t.r : t.c;
        out.parts.push_back(central(p.name, tolerance, pair, [&](double factor) {
            built_stage changed = s;
            // Scales the part inside the copy; p.of picks the same part there as in s.
            p.of(changed) *= factor;
            return realised(changed, m);
        }));
    }
    if (!m.ideal() && pair)
        out.parts.push_back(central("GBW", t.gbw, pair, [&](double factor) {
            opamp_model changed = m;
            changed.gbw *= factor;
            return realised(s, changed);
        }));
    for (const part_sensitivity &p : out.parts) {
        // Absolute values, so that parts pulling in opposite directions cannot cancel: two
        // resistors with S = -0.5 and 1 % each give 0.01, a deviation of 1 %.
        out.f0_worst += std::fabs(p.f0) * p.tolerance;
        out.q_worst += std::fabs(p.q) * p.tolerance;
    }
    return out;
}

std::vector<stage_sensitivity> cascade_sensitivities(const std::vector<built_stage> &stages,
                                                     const opamp_model &m, const tolerances &t) {
    std::vector<stage_sensitivity> out;
    out.reserve(stages.size());
    for (const built_stage &s : stages) out.push_back(sensitivity_of(s, m, t));
    return out;
}

std::string sensitivity_csv(const std::vector<stage_sensitivity> &stages) {
    std::string text = "Stage, Part, Tolerance (%), S(f0), S(q), S(gain), f0 deviation (%), q deviation (%)\n";
    int number = 1;
    for (const stage_sensitivity &s : stages) {
        const std::string stage = std::to_string(number++) + ", ";
        for (const part_sensitivity &p : s.parts)
            text += stage + p.name + ", " + general(100 * p.tolerance) + ", " + general(p.f0) + ", " +
                    general(p.q) + ", " + general(p.gain) + ", " + general(100 * std::fabs(p.f0) * p.tolerance) +
                    ", " + general(100 * std::fabs(p.q) * p.tolerance) + "\n";
        // The empty fields keep the totals under the two deviation columns.
        text += stage + "worst case, , , , , " + general(100 * s.f0_worst) + ", " + general(100 * s.q_worst) + "\n";
    }
    return text;
}

std::vector<stage_sensitivity> record_sensitivities(const TFilter &f) {
    return cascade_sensitivities(built_stages(f), built_opamp(f), f.tol);
}

void write_sensitivity_file(const TFilter &f) {
    if (f.built_count == 0 || !f.tol.any()) return;
    output_file(sensitivity_path, sensitivity_csv(record_sensitivities(f)));
}
