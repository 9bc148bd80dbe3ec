/*
 * Derives the log view's frequency axis from a design: the pass band's edges are widened by a
 * fixed ratio each way, then sampled at equal ratios.
 */
#include <cmath>

#include "engine/Calcs.h"
#include "engine/Log_response.h"

// The log view's frequencies, which the engine's noise file shares.

namespace {
constexpr double decades_beyond = 2;
}

log_span pass_band_edges(const TFilter &f) {
    if (f.fclass != Bandpass && f.fclass != Bandstop) return {f.frequency, f.frequency};
    // f1 is the positive root of f1^2 + bandwidth f1 - f0^2 = 0: f0 1000 and bandwidth 1500 give
    // 1250 - 750 = 500, so f2 is 2000.
    const double half = f.bandwidth / 2, f1 = std::sqrt(f.frequency * f.frequency + half * half) - half;
    return {f1, f1 + f.bandwidth};
}

log_span log_span_of(const TFilter &f) {
    const double scale = std::pow(10.0, decades_beyond);
    const log_span edges = pass_band_edges(f);
    return {edges.low / scale, edges.high * scale};
}

double log_frequency(const log_span &span, double at) { return span.low * std::pow(span.high / span.low, at / 1000); }

std::vector<double> log_grid(const log_span &span) {
    std::vector<double> hz(grid_points);
    for (int i = 0; i < grid_points; i++) hz[i] = log_frequency(span, i);
    return hz;
}
