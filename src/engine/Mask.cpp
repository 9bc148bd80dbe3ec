/*
 * Checks a magnitude mask and turns it into forbidden rectangles. The checks go from single
 * figures to their relations and the first failure decides the refusal, so edge order is compared
 * only on finite, in-range values. The rectangles are built without checking again, so a mask
 * should pass check_mask first.
 */
#include "engine/Mask.h"

#include <cmath>
#include <limits>

#include "engine/Design_limits.h"
#include "io/Messages.h"

namespace {

constexpr double largest_delay_pct = 100;

bool within(double x, double lo, double hi) { return std::isfinite(x) && x >= lo && x <= hi; }

// Strict, so equal edges fail: a pass edge and a stop edge must leave some width between them.
bool ascending(std::initializer_list<double> edges) {
    const double *previous = nullptr;
    for (const double &e : edges) {
        if (previous && !(*previous < e)) return false;
        previous = &e;
    }
    return true;
}

}  // namespace

int mask_edges(filter_class c) { return c == Bandpass || c == Bandstop ? 2 : 1; }

refusal check_mask(filter_class c, const filter_mask &m) {
    const int n = mask_edges(c);
    // Only the first n entries count; a low-pass's or high-pass's second edges are not looked at.
    for (int i = 0; i < n; i++)
        if (!within(m.pass[i], least_frequency_hz, largest_frequency_hz)) return refusal{messages::mask_pass_edge};
    for (int i = 0; i < n; i++)
        if (!within(m.stop[i], least_frequency_hz, largest_frequency_hz)) return refusal{messages::mask_stop_edge};
    if (!within(m.ap_db, least_ripple_db, design_point_db)) return refusal{messages::mask_ap};
    if (!within(m.as_db, least_ripple_db, largest_stopband_db)) return refusal{messages::mask_as};
    if (!(m.ap_db < m.as_db)) return refusal{messages::mask_ap_below_as};
    // 0 passes as no requirement; otherwise the limit must lie strictly between 0 and 100, and NaN
    // fails.
    if (m.delay_pct != 0 && !(std::isfinite(m.delay_pct) && m.delay_pct > 0 && m.delay_pct < largest_delay_pct))
        return refusal{messages::mask_delay};
    switch (c) {
    case Lowpass:
        if (!ascending({m.pass[0], m.stop[0]})) return refusal{messages::mask_low_order};
        break;
    case Highpass:
        if (!ascending({m.stop[0], m.pass[0]})) return refusal{messages::mask_high_order};
        break;
    case Bandpass:
        if (!ascending({m.stop[0], m.pass[0], m.pass[1], m.stop[1]})) return refusal{messages::mask_band_order};
        break;
    case Bandstop:
        if (!ascending({m.pass[0], m.stop[0], m.stop[1], m.pass[1]})) return refusal{messages::mask_stop_order};
        break;
    default:
        return refusal{messages::unknown_class};
    }
    return {};
}

std::vector<mask_region> mask_regions(filter_class c, const filter_mask &m) {
    const double inf = std::numeric_limits<double>::infinity();
    // Attenuations become levels: Ap 3 and As 40 forbid anything below -3 dB in the pass band and
    // above -40 dB in the stop band.
    const double ap = -m.ap_db, as = -m.as_db;
    const auto pass = [&](double lo, double hi) { return mask_region{lo, hi, -inf, ap}; };
    const auto stop = [&](double lo, double hi) { return mask_region{lo, hi, as, inf}; };
    switch (c) {
    case Lowpass: return {pass(0, m.pass[0]), stop(m.stop[0], inf)};
    case Highpass: return {pass(m.pass[0], inf), stop(0, m.stop[0])};
    case Bandpass: return {pass(m.pass[0], m.pass[1]), stop(0, m.stop[0]), stop(m.stop[1], inf)};
    // The band-stop's case: two pass regions outside, one stop region between.
    default: return {pass(0, m.pass[0]), pass(m.pass[1], inf), stop(m.stop[0], m.stop[1])};
    }
}
