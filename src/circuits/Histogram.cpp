/*
 * Bins values between two percentiles, which also set the range's ends.
 */
#include "circuits/Histogram.h"

#include <algorithm>
#include <cmath>

#include "circuits/Monte_carlo.h"

long histogram::total() const {
    long n = 0;
    for (long c : counts) n += c;
    return n;
}

histogram histogram_of(const std::vector<double> &values, int bins) {
    histogram h;
    h.low = percentile(values, 0.005);
    h.high = percentile(values, 0.995);
    // Without a finite value `percentile` gives NaN, and the counts stay empty.
    if (!std::isfinite(h.low)) return h;
    if (!(h.high > h.low)) bins = 1;
    h.counts.assign(static_cast<std::size_t>(bins), 0);
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        const double at = bins == 1 ? 0 : (v - h.low) / (h.high - h.low) * bins;
        // From 0 to 10 in 5 bins, v = 10 lands on 5 and is clamped to bin 4.
        h.counts[static_cast<std::size_t>(std::clamp(static_cast<int>(std::floor(at)), 0, bins - 1))]++;
    }
    return h;
}
