/*
 * Reads a typed specification into a mask and judges a filter against it. report_for drives the
 * whole: it parses the texts, has the ideal design judged, then samples the circuit as built over
 * the pass and stop bands. Both margins of the circuit are measured from its highest pass-band
 * gain, so a constant gain does not count against it. A negative margin means the mask is missed.
 */
#include "cli/Specification.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "io/Messages.h"
#include "io/Si_number.h"
#include "io/Decibels.h"
#include "io/Number_format.h"

namespace {


// "A" or "A,B" as the class takes them.
bool read_edges(const std::string &text, int count, double *edges) {
    const std::size_t comma = text.find(',');
    // The comma must be there exactly when two edges are wanted: "1k" fails for a band class and
    // "1k,2k" for a low-pass.
    if ((comma == std::string::npos) != (count == 1)) return false;
    const std::optional<double> a = si_number(text.substr(0, comma));
    if (!a) return false;
    edges[0] = *a;
    if (count == 1) return true;
    const std::optional<double> b = si_number(text.substr(comma + 1));
    if (!b) return false;
    edges[1] = *b;
    return true;
}

bool read_db(const std::string &text, double &v) {
    const std::optional<double> x = si_number(text);
    if (!x) return false;
    v = *x;
    return true;
}

// The attenuation 2000 points across each band see, on a log scale; a band
// reaching 0 Hz or infinity is taken to three decades beyond its edge.
constexpr int band_points = 2000;
// A frequency ratio, used as a factor: 1e3 is three decades.
constexpr double decades_beyond = 1e3;

struct band {
    double lo, hi;
};

// Equal ratios between neighbours, with both ends included: i = 0 gives lo and i = 1999 gives hi.
// The lower end must be above 0, as the ratio divides by it.
std::vector<double> log_spaced(band b) {
    std::vector<double> f(band_points);
    for (int i = 0; i < band_points; i++) f[i] = b.lo * std::pow(b.hi / b.lo, static_cast<double>(i) / (band_points - 1));
    return f;
}

// The pass and stop bands the as-built response is sampled over.
struct mask_bands {
    std::vector<band> pass, stop;
};

// A low-pass with edges 1 kHz and 2 kHz is sampled from 1 Hz to 1 kHz for the pass band and from 2
// kHz to 2 MHz for the stop band. The band classes have two outer bands on one side of the mask.
mask_bands bands_of(filter_class c, const filter_mask &m) {
    switch (c) {
    case Lowpass:
        return {{{m.pass[0] / decades_beyond, m.pass[0]}}, {{m.stop[0], m.stop[0] * decades_beyond}}};
    case Highpass:
        return {{{m.pass[0], m.pass[0] * decades_beyond}}, {{m.stop[0] / decades_beyond, m.stop[0]}}};
    case Bandpass:
        return {{{m.pass[0], m.pass[1]}},
                {{m.stop[0] / decades_beyond, m.stop[0]}, {m.stop[1], m.stop[1] * decades_beyond}}};
    default:
        return {{{m.pass[0] / decades_beyond, m.pass[0]}, {m.pass[1], m.pass[1] * decades_beyond}},
                {{m.stop[0], m.stop[1]}}};
    }
}

}  // namespace

refusal read_specification(filter_class c, const specification_text &t, filter_mask &m) {
    // Filled aside and copied to m only after every check, so a refusal leaves the caller's mask
    // alone.
    filter_mask next;
    const int n = mask_edges(c);
    if (!read_edges(t.pass, n, next.pass)) return messages::mask_pass_edge;
    if (!read_edges(t.stop, n, next.stop)) return messages::mask_stop_edge;
    if (!read_db(t.ap, next.ap_db)) return messages::mask_ap;
    if (!read_db(t.as, next.as_db)) return messages::mask_as;
    // The delay limit is optional; left empty, it keeps the mask's default.
    if (!t.delay.empty() && !read_db(t.delay, next.delay_pct)) return messages::mask_delay;
    if (refusal r = check_mask(c, next)) return r;
    m = next;
    return {};
}

mask_report report_for(const TFilter &f, const design_point &d, const specification_text &t) {
    mask_report r{};
    // A refusal converts to true, so a specification that does not read returns a report with
    // judged still false.
    if (t.empty() || read_specification(f.fclass, t, r.mask)) return r;
    r.judged = true;
    r.regions = mask_regions(f.fclass, r.mask);
    r.design = judge_design(f.fclass, d, r.mask);
    r.built = judge_as_built(f, r.mask);
    return r;
}

design_point design_point_of(const TFilter &used) {
    return {used.sclass, static_cast<int>(used.poles), used.frequency, used.bandwidth, used.ripple, used.stopband};
}

built_verdict judge_as_built(const TFilter &f, const filter_mask &m) {
    built_verdict v{};
    // Without a synthesis there are no stages to sample, and the verdict stays unjudged.
    if (f.built_count == 0) return v;
    const std::vector<built_stage> stages = built_stages(f);
    const opamp_model opamp{f.built_gbw};
    const auto [pass, stop] = bands_of(f.fclass, m);
    // The bands are joined end to end, so a magnitude and its frequency share one index.
    std::vector<double> pass_f, stop_f;
    for (band b : pass)
        for (double x : log_spaced(b)) pass_f.push_back(x);
    for (band b : stop)
        for (double x : log_spaced(b)) stop_f.push_back(x);
    const std::vector<double> in_pass = cascade_magnitude(stages, opamp, pass_f);
    const std::vector<double> in_stop = cascade_magnitude(stages, opamp, stop_f);
    // The 0 dB reference for both margins.
    const double peak = *std::max_element(in_pass.begin(), in_pass.end());
    const auto low = std::min_element(in_pass.begin(), in_pass.end());
    const auto high = std::max_element(in_stop.begin(), in_stop.end());
    v.judged = true;
    // With Ap 1 dB and the lowest pass-band point 0.4 dB under the peak, 0.6 dB is left. With As
    // 40 dB and the highest stop-band point 43 dB under the peak, the stop margin is 3 dB.
    v.margin_pass_db = m.ap_db - amplitude_db(peak / *low);
    v.margin_stop_db = amplitude_db(peak / *high) - m.as_db;
    // The smaller margin names the worst point; a tie goes to the pass band.
    if (v.margin_pass_db <= v.margin_stop_db) {
        // The position of the lowest magnitude is also that of its frequency in pass_f.
        v.worst_hz = pass_f[static_cast<std::size_t>(low - in_pass.begin())];
        v.worst_db = v.margin_pass_db;
    } else {
        v.worst_hz = stop_f[static_cast<std::size_t>(high - in_stop.begin())];
        v.worst_db = v.margin_stop_db;
    }
    return v;
}
