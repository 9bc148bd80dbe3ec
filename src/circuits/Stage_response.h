#ifndef TARNWICK_STAGE_RESPONSE_H
#define TARNWICK_STAGE_RESPONSE_H

#include <vector>

#include "engine/Built_stage.h"
#include "circuits/Nodal_analysis.h"

// A stage's |V(out)/V(in)| at many frequencies for the cost of a few
// eliminations. The numerator and the denominator are fitted as polynomials
// on circles |s| = 2^e / T, and each frequency is evaluated on the smallest
// circle around it: there the fit's rounding stays within a few ulps of the
// polynomial's largest value on the circle, at most a factor 2^degree from
// its value at the point. s = 0 and a circle through a singular point are
// solved directly.
class stage_response {
public:
    stage_response(const built_stage &s, int number, const opamp_model &m);
    double magnitude(double omega);  // at s = j omega, rad/s
    // squared[i] *= |V(out)/V(in)|^2 at s = j omega[i]. A circle holding no
    // more of the points than its fit solves systems is not fitted: its
    // points are solved directly.
    void multiply_squared(const std::vector<double> &omega, std::vector<double> &squared);

private:
    // Room for a stage's fits; a larger system is solved at every point.
    static constexpr int fit_room = 8;
    struct fit {
        bool usable = false;
        int count = 0;  // coefficients
        double inverse_radius = 0;  // T / 2^e
        double numerator[fit_room], denominator[fit_room];  // ascending in x = s T / 2^e
    };
    const fit &fitted(int e);
    // |H|^2 from circle e's fit; negative where it must be solved directly.
    double squared_on_circle(int e, double omega);
    double solved(double omega) const;  // |H| from one elimination

    nodal_system system_;
    double T_;
    std::vector<short> slot_;  // by e, from least_exponent: the fit's index, -1 untried
    std::vector<fit> fits_;
};

#endif
