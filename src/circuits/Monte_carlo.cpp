/*
 * Estimates how many built copies of a filter stay within their limits when the parts vary.
 * `plan_of` prepares the nominal stages, the frequency grid and the grid indices to be judged;
 * `monte_carlo` shares the runs among threads. Each run goes through `run_response`, which alters
 * the parts, and `figures_of`, which reduces the response to a gain, an edge and a margin. Draws
 * are asked for by seed, run and part key, not taken from a running sequence, so `run_once` asks
 * for the same draws as that run in the batch.
 */
#include "circuits/Monte_carlo.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "engine/Calcs.h"
#include "io/Constants.h"
#include "circuits/Counter_random.h"
#include "engine/Log_response.h"  // no_gain_db
#include "circuits/Stage_parts.h"
#include "circuits/Stage_response.h"
#include "io/Decibels.h"

namespace {

// Keys of the draws: each stage has room for this many parts, its op-amp's
// GBW the last of them; a Gaussian draw takes two uniforms.
constexpr std::uint64_t keys_per_stage = 16, gbw_key = keys_per_stage - 1;
// Largest departure from the nominal response allowed to filters other than Chebyshev, which use
// their ripple.
constexpr double plain_allowed_db = 0.5;
constexpr double wilson_z = 1.959963984540054;  // the normal's 97.5 % point
constexpr long chunk_runs = 64;                 // runs a thread takes at a time

// The relative deviation of one part: uniform within +-tol, or Gaussian with
// sigma tol/3 (Box and Muller).
double deviation(const tolerances &t, double tol, std::uint64_t seed, std::uint64_t run, std::uint64_t key) {
    // Skipping a draw shifts no other, since each has its own key.
    if (!(tol > 0)) return 0;
    const double u = keyed_unit(seed, run, 2 * key);
    // u = 0.75 with a tolerance of 0.1 gives +0.05.
    if (t.shape == spread_shape::uniform) return tol * (2 * u - 1);
    const double v = keyed_unit(seed, run, 2 * key + 1);
    // The Gaussian is not cut off at the tolerance: about 0.3 % of draws fall beyond it. Keys 2
    // key and 2 key + 1 keep the pairs of neighbouring parts apart.
    return tol / 3 * std::sqrt(-2 * std::log(u)) * std::cos(two_pi * v);
}

// Zero has no logarithm, so it takes the floor value.
double decibels(double squared) { return squared > 0 ? power_db(squared) : no_gain_db; }

// The frequency where the grid's dB crosses `level` between points i and j,
// linear in log frequency.
double crossing(const std::vector<double> &hz, const std::vector<double> &db, int i, int j, double level) {
    // i may lie above j, as it does for a lower edge. The two levels must differ; the callers
    // ensure it by asking for one below `level` and the other not. From -2 dB at 100 Hz to -4 dB
    // at 200 Hz, -3 dB falls at 141 Hz.
    const double t = (level - db[i]) / (db[j] - db[i]);
    return hz[i] * std::pow(hz[j] / hz[i], t);
}

// Walks down from `from` and stops at the first drop below the level, so later ones do not count.
// NaN means the grid ends before the response falls that far.
double lower_edge(const std::vector<double> &hz, const std::vector<double> &db, int from, double level) {
    for (int i = from; i > 0; i--)
        if (db[i - 1] < level && db[i] >= level) return crossing(hz, db, i, i - 1, level);
    return std::nan("");
}

// The mirror of `lower_edge`, walking up.
double upper_edge(const std::vector<double> &hz, const std::vector<double> &db, int from, double level) {
    for (int i = from; i + 1 < static_cast<int>(hz.size()); i++)
        if (db[i + 1] < level && db[i] >= level) return crossing(hz, db, i, i + 1, level);
    return std::nan("");
}

// One circuit's pass-band gain and its level at each grid point.
struct response {
    double passband_gain_db;
    std::vector<double> db;
};

// Multiplies the stages' squared magnitudes into one array, each stage with its own GBW from
// `gbws`, which needs one entry per stage.
response response_of(const std::vector<built_stage> &stages, const std::vector<double> &gbws,
                     const monte_carlo_plan &plan) {
    std::vector<double> omega(plan.hz.size()), squared(plan.hz.size(), 1.0);
    for (std::size_t i = 0; i < omega.size(); i++) omega[i] = two_pi * plan.hz[i];
    double gain = 1;
    for (std::size_t k = 0; k < stages.size(); k++) {
        opamp_model m = plan.opamp;
        m.gbw = gbws[k];
        stage_response r(stages[k], static_cast<int>(k) + 1, m);
        r.multiply_squared(omega, squared);
        // The pass-band gain is read where the band is anchored: at zero frequency, at the centre,
        // or for a high-pass from the realised gain, as its band has no upper end to evaluate at.
        switch (plan.fclass) {
        case Lowpass:
        case Bandstop: gain *= r.magnitude(0); break;
        case Highpass: gain *= std::fabs(realised(stages[k], m).gain); break;
        default: gain *= r.magnitude(two_pi * plan.centre); break;
        }
    }
    response out{amplitude_db(gain), std::vector<double>(squared.size())};
    for (std::size_t i = 0; i < squared.size(); i++) out.db[i] = decibels(squared[i]);
    return out;
}

run_figures figures_of(const monte_carlo_plan &plan, const response &r) {
    // The edge stays NaN if the search finds none; the margin is replaced below.
    run_figures f{r.passband_gain_db, std::nan(""), plan.allowed_db};
    // Measured from this run's own gain, so a mere change of gain does not move the edge.
    const double level = r.passband_gain_db - 3;
    // From the grid's end in the pass band, or a band-pass's peak, outwards.
    const int n = static_cast<int>(plan.hz.size());
    // A band-stop's: its stop band's lower edge.
    if (plan.fclass == Lowpass || plan.fclass == Bandstop) f.f3db = upper_edge(plan.hz, r.db, 0, level);
    else if (plan.fclass == Highpass) f.f3db = lower_edge(plan.hz, r.db, n - 1, level);
    else f.f3db = lower_edge(plan.hz, r.db, static_cast<int>(std::max_element(r.db.begin(), r.db.end()) - r.db.begin()), level);
    if (plan.masked) {
        double peak = -HUGE_VAL, low = HUGE_VAL, high = -HUGE_VAL;
        for (int i : plan.mask_pass) {
            peak = std::max(peak, r.db[i]);
            low = std::min(low, r.db[i]);
        }
        for (int i : plan.mask_stop) high = std::max(high, r.db[i]);
        // The smaller of the ripple left over and the attenuation to spare, both relative to the
        // run's own peak. With limits of 1 and 40 dB, a pass band from -0.4 to 0.2 dB and a stop
        // band peaking at -41 dB leave min(0.4, 1.2) = 0.4 dB. Without stop-band points only the
        // ripple counts.
        f.margin_db = std::min(plan.ap_db - (peak - low), plan.mask_stop.empty() ? HUGE_VAL : peak - high - plan.as_db);
        return f;
    }
    double worst = 0;
    // Compared with the nominal level itself, so unlike the mask this also charges a plain shift
    // in gain. A worst departure of 0.7 dB against 0.5 allowed gives a margin of -0.2.
    for (int i : plan.passband) worst = std::max(worst, std::fabs(r.db[i] - plan.nominal_db[i]));
    f.margin_db = plan.allowed_db - worst;
    return f;
}

// Runs whose figure is NaN, such as an edge off the grid, drop out of the percentiles.
spread_percentiles percentiles_of(const std::vector<run_figures> &runs, double run_figures::*figure) {
    std::vector<double> v;
    v.reserve(runs.size());
    for (const run_figures &r : runs) v.push_back(r.*figure);
    return {percentile(v, 0.05), percentile(v, 0.5), percentile(v, 0.95)};
}

}  // namespace

// Takes a copy because it removes and reorders elements.
double percentile(std::vector<double> values, double p) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double x) { return !std::isfinite(x); }),
                 values.end());
    if (values.empty()) return std::nan("");
    // The order statistic at p (n - 1), as numpy's default gives it.
    const double at = p * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(at));
    // Everything after `below` is now at least as large, so the smallest of that rest is the next
    // order statistic, without a full sort.
    std::nth_element(values.begin(), values.begin() + below, values.end());
    const double lo = values[below];
    if (below + 1 >= values.size()) return lo;
    const double hi = *std::min_element(values.begin() + below + 1, values.end());
    // For 1, 2, 3, 4 and p = 0.5, the position is 1.5 and the result 2.5.
    return lo + (hi - lo) * (at - static_cast<double>(below));
}

// The Wilson score interval for k successes in n. It keeps a width even at the extremes: 10 of 10
// gives about 0.72 to 1. With no runs it spans 0 to 1.
void wilson_interval(long k, long n, double &low, double &high) {
    if (n <= 0) {
        low = 0;
        high = 1;
        return;
    }
    const double N = static_cast<double>(n), p = k / N, z2 = wilson_z * wilson_z;
    const double denominator = 1 + z2 / N;
    const double centre = (p + z2 / (2 * N)) / denominator;
    const double half = wilson_z * std::sqrt(p * (1 - p) / N + z2 / (4 * N * N)) / denominator;
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

// Uses the unaltered stages and op-amp, so it must run after these, the grid, the class and the
// centre are set, and again if they change.
void set_nominal(monte_carlo_plan &plan) {
    plan.nominal_db = response_of(plan.stages, std::vector<double>(plan.stages.size(), plan.opamp.gbw), plan).db;
}

monte_carlo_plan plan_of(const TFilter &f, std::vector<double> hz) {
    monte_carlo_plan plan;
    plan.stages = built_stages(f);
    plan.opamp = built_opamp(f);
    plan.fclass = f.fclass;
    plan.centre = f.frequency;
    plan.hz = std::move(hz);
    // Edges f1 f2 = f0^2 with f2 - f1 = bandwidth.
    const double half = f.bandwidth / 2, f1 = std::sqrt(f.frequency * f.frequency + half * half) - half;
    for (int i = 0; i < static_cast<int>(plan.hz.size()); i++) {
        const double h = plan.hz[i];
        // For a centre of 1000 Hz and a bandwidth of 1500 Hz, f1 = 1250 - 750 = 500 Hz and the
        // upper edge is 2000 Hz.
        const bool in = f.fclass == Lowpass    ? h <= f.frequency
                        : f.fclass == Highpass ? h >= f.frequency
                        : f.fclass == Bandstop ? h <= f1 || h >= f1 + f.bandwidth
                                               : h >= f1 && h <= f1 + f.bandwidth;
        if (in) plan.passband.push_back(i);
    }
    plan.allowed_db = f.sclass == Chebyshev ? f.ripple : plain_allowed_db;
    if (f.specification.judged) {
        // The mask's bands as the verdict on the circuit as built takes them.
        const filter_mask &m = f.specification.mask;
        plan.masked = true;
        plan.ap_db = m.ap_db;
        plan.as_db = m.as_db;
        // Points between a pass edge and a stop edge enter neither list, so the response is free
        // there.
        for (int i = 0; i < static_cast<int>(plan.hz.size()); i++) {
            const double h = plan.hz[i];
            bool pass = false, stop = false;
            switch (f.fclass) {
            case Lowpass: pass = h <= m.pass[0], stop = h >= m.stop[0]; break;
            case Highpass: pass = h >= m.pass[0], stop = h <= m.stop[0]; break;
            case Bandpass: pass = h >= m.pass[0] && h <= m.pass[1], stop = h <= m.stop[0] || h >= m.stop[1]; break;
            default: pass = h <= m.pass[0] || h >= m.pass[1], stop = h >= m.stop[0] && h <= m.stop[1]; break;
            }
            if (pass) plan.mask_pass.push_back(i);
            if (stop) plan.mask_stop.push_back(i);
        }
        // With no pass-band point there is no peak to measure from, so judging falls back on the
        // departure from nominal.
        if (plan.mask_pass.empty()) plan.masked = false;
    }
    set_nominal(plan);
    return plan;
}

namespace {

// A negative run leaves every part at its nominal value.
response run_response(const monte_carlo_plan &plan, const tolerances &t, std::uint64_t seed, long run) {
    std::vector<built_stage> stages = plan.stages;
    std::vector<double> gbws(stages.size(), plan.opamp.gbw);
    if (run >= 0) {
        const std::uint64_t r = static_cast<std::uint64_t>(run);
        for (std::size_t k = 0; k < stages.size(); k++) {
            // Stage k = 1 draws its parts from key 16 on and its GBW from key 31, so a stage may
            // have at most 15 parts before the two collide.
            const std::uint64_t base = k * keys_per_stage;
            std::uint64_t key = base;
            // The parts are listed from the plan's stage and applied to the copy, so values
            // already altered cannot affect the list.
            for (const stage_part &p : stage_parts(plan.stages[k])) {
                const double tol = p.kind == part::resistor ? t.r : t.c;
                p.of(stages[k]) *= 1 + deviation(t, tol, seed, r, key++);
            }
            // A GBW of 0 is passed on as it is, without a draw.
            if (gbws[k] > 0) gbws[k] *= 1 + deviation(t, t.gbw, seed, r, base + gbw_key);
        }
    }
    return response_of(stages, gbws, plan);
}

// One thread's least and largest deviations over its runs.
struct extremes {
    std::vector<double> low, high;
    void take(const std::vector<double> &deviation) {
        // Empty vectors mean that no run has been taken yet; the first one sets both bounds.
        if (low.empty()) {
            low = high = deviation;
            return;
        }
        for (std::size_t i = 0; i < deviation.size(); i++) {
            low[i] = std::min(low[i], deviation[i]);
            high[i] = std::max(high[i], deviation[i]);
        }
    }
};

// The yield, its interval and the figures' percentiles over the runs.
void summarise(monte_carlo_result &result, const std::vector<run_figures> &figures) {
    // A margin of exactly 0 passes, and NaN fails.
    for (const run_figures &f : figures)
        if (f.margin_db >= 0) result.passed++;
    result.yield = static_cast<double>(result.passed) / static_cast<double>(result.runs);
    wilson_interval(result.passed, result.runs, result.yield_low, result.yield_high);
    result.gain = percentiles_of(figures, &run_figures::passband_gain_db);
    result.f3db = percentiles_of(figures, &run_figures::f3db);
    result.margin = percentiles_of(figures, &run_figures::margin_db);
}

// The spread over every run from the threads' extremes, and its 5 and 95 %
// points over the first `kept` runs' deviations (run-major, `points` each).
monte_carlo_envelope envelope_of(const std::vector<extremes> &extreme, const std::vector<float> &kept_db, long kept,
                                 std::size_t points) {
    // Least and largest do not depend on which thread saw which run.
    extremes all;
    for (const extremes &e : extreme) {
        // A thread that got no chunk has nothing to merge.
        if (e.low.empty()) continue;
        all.take(e.low);
        all.take(e.high);
    }
    monte_carlo_envelope env;
    env.low = all.low;
    env.high = all.high;
    env.p5.resize(points);
    env.p95.resize(points);
    std::vector<double> column(static_cast<std::size_t>(kept));
    for (std::size_t i = 0; i < points; i++) {
        // Gathers one frequency across the runs: row `run`, column i.
        for (long run = 0; run < kept; run++) column[run] = kept_db[run * points + i];
        env.p5[i] = percentile(column, 0.05);
        env.p95[i] = percentile(column, 0.95);
    }
    return env;
}

}  // namespace

run_figures run_once(const monte_carlo_plan &plan, const tolerances &t, std::uint64_t seed, long run) {
    return figures_of(plan, run_response(plan, t, seed, run));
}

monte_carlo_result monte_carlo(const monte_carlo_plan &plan, const tolerances &t, const monte_carlo_options &o) {
    monte_carlo_result result;
    // At least one run, so the yield never divides by 0.
    result.runs = std::clamp(o.runs, 1L, most_runs);
    result.seed = o.seed;
    result.masked = plan.masked;
    // Each run writes only its own slot, so the threads need no lock here.
    std::vector<run_figures> figures(static_cast<std::size_t>(result.runs));
    const std::size_t points = plan.hz.size();
    const long kept = o.envelope ? std::min(result.runs, envelope_runs) : 0;
    std::vector<float> kept_db(static_cast<std::size_t>(kept) * points);
    int threads = o.threads > 0 ? o.threads : static_cast<int>(std::thread::hardware_concurrency());
    // No more threads than chunks: 100 runs make two chunks and so at most two threads. The lower
    // bound of 1 also covers `hardware_concurrency` returning 0 when it cannot tell.
    threads = std::max(1, std::min<int>(threads, static_cast<int>((result.runs + chunk_runs - 1) / chunk_runs)));
    std::vector<extremes> extreme(static_cast<std::size_t>(threads));
    std::atomic<long> next{0}, done{0};
    auto work = [&](int thread) {
        std::vector<double> deviation(points);
        for (;;) {
            // Looked at between chunks only, so a chunk once begun is finished.
            if (o.cancel != nullptr && o.cancel->load()) return;
            // The atomic add gives each thread a different chunk; `next` may pass the run count,
            // which the test below catches.
            const long from = next.fetch_add(chunk_runs);
            if (from >= result.runs) return;
            const long to = std::min(result.runs, from + chunk_runs);
            for (long run = from; run < to; run++) {
                const response r = run_response(plan, t, o.seed, run);
                figures[run] = figures_of(plan, r);
                if (!o.envelope) continue;
                for (std::size_t i = 0; i < points; i++) deviation[i] = r.db[i] - plan.nominal_db[i];
                extreme[thread].take(deviation);
                // Chosen by run number, not by order of finishing, so the kept set does not depend
                // on scheduling.
                if (run < kept)
                    std::copy(deviation.begin(), deviation.end(), kept_db.begin() + static_cast<std::ptrdiff_t>(run * points));
            }
            done += to - from;
            // Thread 0 is the caller's own, so `progress` is called only from there.
            if (thread == 0 && o.progress) o.progress(done.load());
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; i++) pool.emplace_back(work, i);
    work(0);
    for (std::thread &th : pool) th.join();
    // A cancel that arrives after the last run is done still yields the full result.
    if (o.cancel != nullptr && o.cancel->load() && done.load() < result.runs) {
        result.cancelled = true;
        return result;
    }
    summarise(result, figures);
    // The figures are moved out, so this has to follow `summarise`.
    if (o.keep_figures) result.figures = std::move(figures);
    if (o.envelope) result.envelope = envelope_of(extreme, kept_db, kept, points);
    return result;
}
