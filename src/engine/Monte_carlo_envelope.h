#ifndef TARNWICK_MONTE_CARLO_ENVELOPE_H
#define TARNWICK_MONTE_CARLO_ENVELOPE_H

#include <vector>

// The runs' spread over the grid, each figure in dB from the nominal
// circuit's gain: least and largest of every run, and the 5th and 95th
// percentiles of the first envelope_runs (memory stays flat in N).
constexpr long envelope_runs = 2000;
struct monte_carlo_envelope {
    std::vector<double> low, high, p5, p95;
    bool empty() const { return low.empty(); }
};

#endif
