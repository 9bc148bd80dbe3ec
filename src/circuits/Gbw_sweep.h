#ifndef TARNWICK_GBW_SWEEP_H
#define TARNWICK_GBW_SWEEP_H

#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Nodal_analysis.h"

// A stage's denominator for any op-amp GBW from one pair of fits. The
// determinant is affine in the op-amp row's entry 1/A(s) = 1/A0 + s / (2 pi
// gbw), so det = P(s) + (1/A0 + s / (2 pi gbw)) Q(s), with P the ideal
// op-amp's determinant and Q the entry's cofactor, both fitted once on the
// circle |s| = 1/T.
class gbw_sweep {
public:
    // `rest`: the op-amp's output resistance, input capacitance and A0 (its GBW unused).
    explicit gbw_sweep(const built_stage &s, const opamp_model &rest = {});
    // False for a stage without exactly one op-amp, or singular on the circle.
    bool usable() const { return usable_; }
    // The coefficients, ascending in x = s T, with the leading ones that
    // vanish beside the largest dropped, as `denominator` gives them.
    std::vector<double> denominator(double gbw) const;
    // The same from the whole system, every bit as a stage's figures have it.
    std::vector<double> whole_denominator(double gbw) const;

private:
    nodal_system ideal_;
    bool usable_ = false;
    double T_;
    opamp_model rest_;
    std::vector<double> P_, Q_;
};

#endif
