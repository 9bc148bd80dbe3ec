/*
 * Samples a digital filter for the plots: magnitude points, step-response samples scaled to a
 * largest magnitude of 1, and its sections' poles and zeros. digital_view_of takes the axis ends
 * from the record; a cascade without sections leaves every list empty.
 */
#include "digital/Digital_views.h"

#include <cmath>

#include "digital/Digital_response.h"
#include "engine/Calcs.h"

std::vector<frequency_point> digital_magnitude_curve(const digital_cascade &c, double f_end, int points) {
    std::vector<frequency_point> curve;
    if (c.count == 0 || points < 1) return curve;
    const double top = std::fmin(f_end, c.samplingfreq / 2);
    for (int i = 0; i <= points; i++) {
        const double f = top * i / points;
        curve.push_back({f, digital_magnitude(c, f)});
    }
    return curve;
}

std::vector<time_point> digital_step_samples(const digital_cascade &c, double t_end) {
    std::vector<time_point> samples;
    if (c.count == 0 || !(t_end >= 0)) return samples;
    // The + 1 counts the sample at t = 0, so t_end = 0 still gives one. The cap is applied in
    // double, before the cast, because a huge product would not fit std::size_t.
    const double n = std::fmin(std::floor(t_end * c.samplingfreq) + 1, double(max_run_samples));
    const std::vector<double> step = digital_step(c, static_cast<std::size_t>(n));
    double peak = 0;
    for (double v : step) peak = std::fmax(peak, std::fabs(v));
    // Rounded up so that the cap holds: 20001 samples give a stride of 2 and 10001 points.
    const std::size_t stride = (step.size() + max_drawn_samples - 1) / max_drawn_samples;
    for (std::size_t i = 0; i < step.size(); i += stride)
        samples.push_back({i / c.samplingfreq, peak > 0 ? step[i] / peak : step[i]});
    return samples;
}

digital_curves digital_view_of(const TFilter &f) {
    digital_curves v;
    const digital_cascade &c = f.digital;
    if (c.count > 0) {
        v.magnitude = digital_magnitude_curve(c, f.fmax, grid_points);
        v.step = digital_step_samples(c, f.tmax);
    }
    for (unsigned i = 0; i < c.count; i++) {
        const section_roots r = roots_of(c.section[i]);
        v.poles.insert(v.poles.end(), r.pole, r.pole + r.count);
        v.zeros.insert(v.zeros.end(), r.zero, r.zero + r.count);
    }
    return v;
}
