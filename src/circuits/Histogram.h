#ifndef TARNWICK_HISTOGRAM_H
#define TARNWICK_HISTOGRAM_H

#include <vector>

// Counts of the finite values in equal bins from the 0.5th to the 99.5th
// percentile (the tails beyond go to the end bins, so every value counts);
// one bin where they are all the same.
struct histogram {
    double low = 0, high = 0;
    std::vector<long> counts;
    long total() const;
};
histogram histogram_of(const std::vector<double> &values, int bins);

#endif
