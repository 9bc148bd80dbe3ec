#include "plots/Mask_shading.h"

#include <cmath>
#include <limits>

#include "engine/Mask_verdict.h"

std::vector<mask_region> mask_regions(const TFilter &d) {
    const mask_report &r = d.specification;
    if (!r.judged) return {};
    const double inf = std::numeric_limits<double>::infinity();
    const filter_mask &m = r.mask;
    const double ap = -m.ap_db, as = -m.as_db;
    // below -Ap over a pass band, above -As over a stop band
    const auto pass = [&](double lo, double hi) { return mask_region{lo, hi, -inf, ap}; };
    const auto stop = [&](double lo, double hi) { return mask_region{lo, hi, as, inf}; };
    switch (d.fclass) {
    case Lowpass: return {pass(0, m.pass[0]), stop(m.stop[0], inf)};
    case Highpass: return {pass(m.pass[0], inf), stop(0, m.stop[0])};
    case Bandpass: return {pass(m.pass[0], m.pass[1]), stop(0, m.stop[0]), stop(m.stop[1], inf)};
    default: return {pass(0, m.pass[0]), pass(m.pass[1], inf), stop(m.stop[0], m.stop[1])};
    }
}

std::vector<std::string> mask_readouts(const TFilter &d) {
    std::vector<std::string> lines;
    if (!d.specification.judged) return lines;
    const std::string text = verdict_lines(d.specification);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}
