#ifndef TARNWICK_MONTE_CARLO_H
#define TARNWICK_MONTE_CARLO_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Built_stage.h"
#include "engine/Opamp_model.h"
#include "engine/Monte_carlo_envelope.h"
#include "engine/Tolerance.h"

struct TFilter;

constexpr long default_runs = 1000, most_runs = 1000000;

// What each run is judged on: the log view's frequencies, the design's class
// and pass band, and the circuit as built with its nominal values.
struct monte_carlo_plan {
    std::vector<built_stage> stages;
    opamp_model opamp;            // every stage's, as built
    filter_class fclass = Lowpass;
    double centre = 0;            // Hz: where a band-pass's gain is taken
    std::vector<double> hz;       // the grid
    std::vector<int> passband;    // indices of the grid in the pass band
    std::vector<double> nominal_db;  // the nominal circuit's gain on the grid
    double allowed_db = 0.5;      // how far the pass band may move from the nominal's
    // With a specification: each run judged against its mask instead, on
    // the grid's points in the mask's pass and stop bands.
    bool masked = false;
    std::vector<int> mask_pass, mask_stop;
    double ap_db = 0, as_db = 0;
};
// The plan of a record after a synthesis on the grid `hz` (the log view's):
// the pass band up to the design frequency (low-pass), from it (high-pass)
// or within the band (band-pass), allowed to move by the ripple for
// Chebyshev and 0.5 dB otherwise.
monte_carlo_plan plan_of(const TFilter &f, std::vector<double> hz);
// The nominal circuit's gain on the plan's grid.
void set_nominal(monte_carlo_plan &plan);

// The figures of one run. f3db: the frequency 3 dB below the run's pass-band
// gain, on the pass band's high side (low-pass), its low side (high-pass,
// band-pass); NaN when the grid holds none. margin_db: allowed_db less the
// pass band's largest distance from the nominal's, or with a mask its worse
// margin (attenuations below the pass band's peak, as the verdict on the
// circuit as built takes them); the run passes at >= 0.
struct run_figures {
    double passband_gain_db, f3db, margin_db;
};

struct spread_percentiles {
    double p5, p50, p95;
};

struct monte_carlo_result {
    long runs = 0;
    std::uint64_t seed = 0;
    long passed = 0;
    double yield = 0, yield_low = 0, yield_high = 0;  // Wilson's 95 % interval
    spread_percentiles gain{}, f3db{}, margin{};
    std::vector<run_figures> figures;  // every run's, in run order
    monte_carlo_envelope envelope;     // with options.envelope
    bool cancelled = false;
    bool masked = false;  // judged against a specification's mask
};

struct monte_carlo_options {
    long runs = default_runs;
    std::uint64_t seed = 1;
    int threads = 0;  // 0: one per core
    bool keep_figures = true;
    bool envelope = false;
    const std::atomic<bool> *cancel = nullptr;
    std::function<void(long done)> progress;  // runs done so far; called from the calling thread
};

// The runs, each drawing every part of every stage (and each op-amp's GBW)
// independently from its tolerance.
monte_carlo_result monte_carlo(const monte_carlo_plan &plan, const tolerances &t, const monte_carlo_options &o);

// The figures of one run with these draws; run -1 is the nominal circuit.
run_figures run_once(const monte_carlo_plan &plan, const tolerances &t, std::uint64_t seed, long run);

// Percentile p (0 to 1) of the finite values, linear between order statistics.
double percentile(std::vector<double> values, double p);

// Wilson's score interval for k of n at 95 %.
void wilson_interval(long k, long n, double &low, double &high);

#endif
