#ifndef TARNWICK_MONTE_CARLO_REQUEST_H
#define TARNWICK_MONTE_CARLO_REQUEST_H

#include <string>

#include "circuits/Monte_carlo.h"

// The command line's Monte Carlo options as given (null where not):
// --monte-carlo N, --seed N, --min-yield PCT.
struct monte_carlo_words {
    const char *runs = nullptr, *seed = nullptr, *min_yield = nullptr;
    bool asked() const { return runs != nullptr || min_yield != nullptr; }
};

// The options they give; returns "" or the usage error naming the option.
std::string read_monte_carlo_words(const monte_carlo_words &w, monte_carlo_options &o, double &min_yield);

// "montecarlo.csv": each run's figures, in run order.
std::string monte_carlo_csv(const monte_carlo_result &m);

// "Monte Carlo: 1000 runs, seed 1: yield 97.3 % (96.2 % to 98.2 %)".
std::string monte_carlo_summary(const monte_carlo_result &m);

#endif
