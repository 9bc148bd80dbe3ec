/*
 * Fits the two parts of a stage's determinant once, in the constructor, from samples around a
 * circle in the s plane; `denominator` then only combines their coefficients for each GBW asked.
 * `whole_denominator` goes round the fits and solves the full system again. Check `usable()`
 * before calling `denominator`.
 */
#include "circuits/Gbw_sweep.h"

#include <cmath>
#include <complex>

#include "io/Constants.h"
#include "circuits/Nodal_analysis.h"
#include "circuits/Stage_circuit.h"

using cplx = std::complex<double>;

namespace {

// The op-amp's parts beside its gain: what the ideal system is built with.
opamp_model without_gain(opamp_model m) {
    m.gbw = 0;
    m.a0_given = false;
    return m;
}

}  // namespace

gbw_sweep::gbw_sweep(const built_stage &s, const opamp_model &rest)
    : ideal_(stage_circuit(s, 1, input_node), without_gain(rest)), T_(s.T), rest_(rest) {
    if (ideal_.gains.size() != 1) return;
    const nodal_system &ideal = ideal_;
    nodal_system unit = ideal;  // 1/A(s) at 1: det = P + Q
    unit.G[ideal.gains[0].row * ideal.size + ideal.gains[0].column] += 1;
    // A real polynomial takes conjugate values at conjugate points, so half the circle is enough.
    // Three reactive parts give M = 4 and k = 0, 1, 2, the first and last on the real axis.
    const int M = ideal.reactive + 1;
    std::vector<cplx> p(M / 2 + 1), q(M / 2 + 1);
    for (int k = 0; k <= M / 2; k++) {
        if (on_real_axis(k, M)) {
            const double s_k = k == 0 ? 1 / T_ : -1 / T_;
            p[k] = determinant(ideal, s_k);
            q[k] = determinant(unit, s_k) - p[k].real();
            continue;
        }
        const cplx s_k = circle_point(1 / T_, k, M);
        p[k] = determinant(ideal, s_k);
        q[k] = determinant(unit, s_k) - p[k];
    }
    P_ = coefficients_from_circle(p, M);
    Q_ = coefficients_from_circle(q, M);
    usable_ = true;
}

std::vector<double> gbw_sweep::whole_denominator(double gbw) const {
    opamp_model m = rest_;
    m.gbw = gbw;
    return ::denominator(ideal_.with_opamp(m), 1 / T_);
}

std::vector<double> gbw_sweep::denominator(double gbw) const {
    // x = s T: s / (2 pi gbw) = x / (2 pi gbw T).
    const double per_x = 1 / (two_pi * gbw * T_);
    std::vector<double> a(P_.size() + 1, 0.0);
    for (std::size_t j = 0; j < a.size(); j++) {
        if (j < P_.size()) a[j] = P_[j] + Q_[j] / rest_.a0;
        // The factor x moves each coefficient of Q up one power, hence one entry more than P has.
        // gbw must not be 0.
        if (j > 0) a[j] += per_x * Q_[j - 1];
    }
    drop_vanishing(a);
    return a;
}
