#ifndef TARNWICK_AS_BUILT_H
#define TARNWICK_AS_BUILT_H

#include <functional>
#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Nodal_analysis.h"

// What a built stage really does, from its circuit: the dominant pair of its
// transfer function's denominator gives f0 and q (the one root gives f0 for
// the RC lag); the gain is taken at the reference frequency of the class.
struct stage_figures {
    bool found;    // false: no pair near the design (an unstable or runaway stage)
    double f0, q;  // q is 0 for the RC lag
    double gain;   // signed: 0 Hz low-pass, the high-frequency limit of the
                   // pair high-pass, the centre band-pass; a notch's at 0 Hz,
                   // in a high-pass design at the high-frequency limit
    double fz = 0; // a notch's zero frequency, 0 for a stage without
};
stage_figures realised(const built_stage &s, const opamp_model &m);

// The least op-amp GBW (Hz) with f0 and q within `tolerance` of the design,
// over the one-pole model. Where the values alone already miss the design
// by more, the reference is the stage with an ideal op-amp and
// `against_ideal` is set. 0 for the passive RC lag; NaN when no GBW below
// 1e13 f0 reaches it.
constexpr double gbw_tolerance = 0.01;
// `rest`: the op-amp's output resistance, input capacitance and A0 (its GBW unused).
double least_gbw(const built_stage &s, bool *against_ideal = nullptr, const opamp_model &rest = {});
// f0 and q within the tolerance of the reference with this op-amp.
bool within_tolerance(const built_stage &s, const opamp_model &m, double f0_ref, double q_ref);

// The f0 and q that least_gbw holds a stage to; not found when the stage
// has no pair even with an ideal op-amp.
struct gbw_reference {
    bool found;
    double f0, q;
    bool against_ideal;
};
gbw_reference reference_of(const built_stage &s);

// The least GBW that `ok` accepts: decade steps up from 10 f0, then
// bisection on log GBW to a relative width of 1e-9. NaN when nothing up to
// 1e13 f0 passes; the bracket's top when even 1e-3 f0 does.
double least_accepted(double f0, const std::function<bool(double)> &ok);

// |V(out)/V(in)| of the whole cascade at each frequency (Hz).
std::vector<double> cascade_magnitude(const std::vector<built_stage> &stages, const opamp_model &m,
                                      const std::vector<double> &frequencies);

// The cascade's passband gain in dB: at 0 Hz for the low-pass, the product
// of the stages' high-frequency gains for the high-pass, at the centre
// frequency for the band-pass.
double passband_gain_db(const std::vector<built_stage> &stages, const opamp_model &m,
                        double centre);

#endif
