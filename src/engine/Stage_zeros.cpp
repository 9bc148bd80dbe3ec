// The zeros of the pole-zero list shared out among the second-order stages.

#include <cmath>

#include "engine/Calcs.h"

// Each pair of axis zeros +-j wz goes to one stage, the stages by
// descending q, each taking the free wz nearest to its own w0 = 1/T on a
// log scale (a high-q pole next to its notch keeps the stage's own gain
// within bounds); the zeros at the origin stay with the class's stage model.
void TFilter::pair_zeros() {
    const unsigned pairs = poles / 2;
    for (stage &s : st) s.Tz = 0;
    double wz[max_poles];
    unsigned free_zeros = 0;
    for (unsigned i = 0; i < zeroes; i++)
        if (st[i].zero.imag() > 0) wz[free_zeros++] = st[i].zero.imag();
    bool done[max_poles] = {};
    while (free_zeros > 0) {
        int stage_at = -1;
        for (unsigned j = 0; j < pairs; j++)
            if (!done[j] && (stage_at < 0 || st[j].q > st[stage_at].q)) stage_at = static_cast<int>(j);
        if (stage_at < 0) return;
        done[stage_at] = true;
        unsigned nearest = 0;
        const double w0 = 1 / st[stage_at].T;
        for (unsigned i = 1; i < free_zeros; i++)
            if (std::fabs(std::log(wz[i] / w0)) < std::fabs(std::log(wz[nearest] / w0))) nearest = i;
        st[stage_at].Tz = 1 / wz[nearest];
        wz[nearest] = wz[--free_zeros];
    }
}
