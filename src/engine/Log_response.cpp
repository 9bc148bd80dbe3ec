/*
 * Evaluates a pole-zero set over the log view's grid and gives gain in decibels, phase and delay.
 * The gains are converted together after the loop, because a band-pass needs its largest first. A
 * separate factor lifts the computed design curve to the gain asked of a built circuit.
 */
#include "engine/Log_response.h"

#include <algorithm>
#include <cmath>

#include "engine/Transfer_function.h"
#include "io/Constants.h"
#include "io/Decibels.h"

namespace {


}  // namespace

// Band-pass gains are divided by their largest, as the linear plot's are.
std::vector<double> log_view_decibels(const std::vector<double> &gain, filter_class fclass) {
    const double peak = *std::max_element(gain.begin(), gain.end());
    std::vector<double> db(gain.size());
    for (std::size_t i = 0; i < gain.size(); i++)
        db[i] = log_view_decibels(fclass == Bandpass && peak > 0 ? gain[i] / peak : gain[i]);
    return db;
}

log_series log_series_at(const pole_zero_set &h, const std::vector<double> &hz, filter_class fclass) {
    log_series s;
    std::vector<double> gain(grid_points);
    s.degrees.resize(grid_points);
    s.delay.resize(grid_points);
    for (int i = 0; i < grid_points; i++) {
        const frequency_figures at = figures_at(h, two_pi * hz[i]);
        gain[i] = at.gain;
        s.degrees[i] = at.phase * 180 / pi;
        s.delay[i] = at.delay;
    }
    s.db = log_view_decibels(gain, fclass);
    return s;
}

// A gain of 0 has no finite logarithm, so it takes the floor value.
double log_view_decibels(double gain) { return gain > 0 ? amplitude_db(gain) : no_gain_db; }

log_series log_series_of(const pole_zero_set &h, const log_span &span, filter_class fclass) {
    return log_series_at(h, log_grid(span), fclass);
}

double design_gain_scale(const TFilter &f) {
    if (f.built_count == 0 || !f.built_gain_asked) return 1;
    const double asked = amplitude_ratio(f.built_gain_db);
    if (f.fclass != Bandpass) return asked;
    // The computed curve is the cascade's over its largest on the Bode grid.
    const pole_zero_set h = cascade_of(f);
    const int top = static_cast<int>(std::max_element(f.freq_resp, f.freq_resp + grid_points) - f.freq_resp);
    // Entry top lies at top fmax / grid_points Hz; the cascade's gain there over the stored value
    // recovers the divisor the curve was scaled by.
    const double peak = figures_at(h, two_pi * top * f.fmax / grid_points).gain / f.freq_resp[top];
    // With peak 2, a cascade gain of 1.6 at f0 and 10 asked, the factor is 12.5: the curve's 0.8
    // at f0 becomes 10.
    return asked * peak / figures_at(h, two_pi * f.frequency).gain;
}
