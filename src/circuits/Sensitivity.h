#ifndef TARNWICK_SENSITIVITY_H
#define TARNWICK_SENSITIVITY_H

#include <string>
#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Nodal_analysis.h"
#include "engine/Tolerance.h"

// The normalised sensitivities S = d ln y / d ln x of a stage's f0, q and
// gain as built (its nodal model, the op-amp included) to each of its parts,
// and to the op-amp's GBW when it has one.
struct part_sensitivity {
    std::string name;   // "R1", "C2", "GBW"
    double tolerance;   // the part's, a fraction; 0 when none is set
    double f0, q, gain;
};

struct stage_sensitivity {
    stage_kind kind;
    bool found;          // false: the stage has no pair near its design
    std::vector<part_sensitivity> parts;
    // The worst-case relative deviations the tolerances allow, sum |S| tol.
    double f0_worst, q_worst;
};

// Central differences of the as-built figures over a relative step of 1e-5:
// the truncation error is below 1e-9 and the figures' own rounding about 1e-12.
stage_sensitivity sensitivity_of(const built_stage &s, const opamp_model &m, const tolerances &t);
std::vector<stage_sensitivity> cascade_sensitivities(const std::vector<built_stage> &stages,
                                                     const opamp_model &m, const tolerances &t);

// "sensitivity.csv": a row for each stage's part and a row of the totals.
std::string sensitivity_csv(const std::vector<stage_sensitivity> &stages);

struct TFilter;
// The record's circuit as built, with its op-amp and tolerances.
std::vector<stage_sensitivity> record_sensitivities(const TFilter &f);
// After a synthesis with a tolerance set: "./sensitivity.csv".
void write_sensitivity_file(const TFilter &f);

#endif
