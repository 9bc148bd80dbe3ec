/*
 * Computes the decibel series of a record for the log-frequency view, and clears cached results
 * that a new design has outdated. The design and the circuit as built share one grid taken from
 * the record's span, so their points line up index by index. The digital response has its own
 * frequency list, since it stops at half the sampling rate.
 */
#include "cli/Log_view_responses.h"

#include <cmath>
#include <vector>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "digital/Digital_response.h"
#include "engine/Calcs.h"
#include "engine/Log_response.h"
#include "engine/Transfer_function.h"
#include "io/Decibels.h"

log_response log_view_of(const TFilter &f) {
    const log_span span = log_span_of(f);
    const std::vector<double> hz = log_grid(span);
    log_response r;
    r.span = span;
    r.design = log_series_at(cascade_of(f), hz, f.fclass);
    if (f.built_count > 0 && f.built_gain_asked) {
        // In dB of their true gains: the design's at the asked gain.
        const double shift = amplitude_db(design_gain_scale(f));
        for (double &db : r.design.db) db += shift;
        r.built_db = log_view_decibels(cascade_magnitude(built_stages(f), built_opamp(f), hz), Lowpass);
    } else if (f.built_count > 0) {
        r.built_db = log_view_decibels(cascade_magnitude(built_stages(f), built_opamp(f), hz), f.fclass);
    }
    if (f.digital.count > 0) {
        const double nyquist = f.digital.samplingfreq / 2;
        // Grid points from Nyquist up are left out; Nyquist itself is then added when the span
        // reaches it, so at 48 kHz sampling the curve ends exactly at 24 kHz.
        for (int i = 0; i < grid_points && hz[i] < nyquist; i++) r.digital_hz.push_back(hz[i]);
        if (nyquist <= span.high) r.digital_hz.push_back(nyquist);
        for (double at : r.digital_hz) r.digital_db.push_back(log_view_decibels(digital_magnitude(f.digital, at)));
    }
    return r;
}

void drop_stale_views(view_caches &v, const command_outcome &out) {
    if (!out.designed) return;
    v.log = {};
    v.step = {};
    // A spread costs many runs, so it goes only when the outcome says it no longer holds.
    if (!out.spread_holds) v.spread = {};
}
