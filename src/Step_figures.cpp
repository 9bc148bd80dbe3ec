#include "Step_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using wide = std::complex<long double>;
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// The largest of f on [a, b] near a unimodal peak, by golden sections.
template <typename F>
double golden_peak(F f, double a, double b) {
    const double r = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - r * (b - a), x2 = a + r * (b - a), f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 80 && b - a > 1e-15 * std::fabs(b); i++) {
        if (f1 < f2) {
            a = x1, x1 = x2, f1 = f2;
            x2 = a + r * (b - a), f2 = f(x2);
        } else {
            b = x2, x2 = x1, f2 = f1;
            x1 = b - r * (b - a), f1 = f(x1);
        }
    }
    return f1 < f2 ? x2 : x1;
}

// The peak of |H(jw)| near the resonances: each pole's imaginary part within
// a few of its bandwidths, sampled, then the best sample refined.
double peak_gain(const pole_zero_set &h) {
    auto gain = [&h](double w) { return std::abs(response_at(h, w)); };
    double best = 0;
    for (std::complex<double> p : h.poles) {
        if (p.imag() <= 0) continue;
        const int samples = 64;
        const double half = 3 * std::fabs(p.real()), lo = std::max(p.imag() - half, 0.0), step = 2 * half / samples;
        int at = 0;
        double top = -1;
        for (int i = 0; i <= samples; i++) {
            const double g = gain(lo + i * step);
            if (g > top) top = g, at = i;
        }
        const double w = golden_peak(gain, std::max(lo + (at - 1) * step, 0.0), lo + (at + 1) * step);
        best = std::max({best, top, gain(w)});
    }
    return best;
}

}  // namespace

pole_zero_set step_system(const TFilter &f) {
    pole_zero_set h = cascade_of(f);
    if (f.fclass == Bandpass) {
        const double peak = peak_gain(h);
        if (peak > 0) h.gain /= peak;
    }
    return h;
}

step_figures step_figures_of(const pole_zero_set &h, filter_class fclass) {
    step_figures r{none, none, none, none, none, none};
    const step_expansion e = step_expansion_of(h);
    double slowest = std::numeric_limits<double>::infinity(), fastest = 0;
    for (const wide &p : e.poles) {
        slowest = std::min(slowest, static_cast<double>(-p.real()));
        fastest = std::max(fastest, static_cast<double>(std::abs(p)));
    }
    if (e.poles.empty() || !(slowest > 0) || !std::isfinite(fastest)) return r;

    const bool band = fclass == Bandpass;
    const double initial = fclass == Highpass ? e.at(0) : 0;
    r.final_value = e.dc;
    auto past = [&](double t) { return std::copysign(1.0, r.final_value - initial) * (e.at(t) - r.final_value); };
    auto magnitude = [&](double t) { return std::fabs(e.at(t)); };

    // Past t_end the envelope sum |r_k| e^(Re p_k t) is within the band.
    auto envelope = [&](double t) {
        long double sum = 0;
        for (size_t k = 0; k < e.poles.size(); k++) sum += std::abs(e.residues[k]) * std::exp(e.poles[k].real() * t);
        return static_cast<double>(sum);
    };
    constexpr std::size_t most_samples = 4000000;
    double dt = 1 / (8 * fastest);    // some fifty samples to the shortest period
    // The band-pass's height is not known before the samples: its envelope
    // is taken down to the band of a height it can only exceed, its largest
    // |y| over three of its slowest time constants.
    double height = band ? 0 : std::fabs(r.final_value - initial);
    if (band)
        for (double t = 0; t < 3 / slowest; t += dt) height = std::max(height, magnitude(t));
    if (!(height > 0)) return r;
    double t_end = 1 / slowest;
    while (envelope(t_end) > settling_band * height && t_end < 1e6 / slowest) t_end *= 2;
    std::size_t n = static_cast<std::size_t>(std::ceil(t_end / dt)) + 1;
    if (n > most_samples) {
        n = most_samples;
        dt = t_end / (n - 1);
    }

    // The samples by the recurrence e^(p (t + dt)) = e^(p t) e^(p dt).
    std::vector<wide> term(e.residues), by;
    for (const wide &p : e.poles) by.push_back(std::exp(p * static_cast<long double>(dt)));
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; i++) {
        wide sum = e.dc;
        for (size_t k = 0; k < term.size(); k++) {
            sum += term[k];
            term[k] *= by[k];
        }
        y[i] = static_cast<double>(sum.real());
    }

    const double away = std::copysign(1.0, r.final_value - initial);
    auto sample_past = [&](std::size_t i) { return band ? std::fabs(y[i]) : away * (y[i] - r.final_value); };
    std::size_t at = 0;
    for (std::size_t i = 1; i < n; i++)
        if (sample_past(i) > sample_past(at)) at = i;
    const double a = at > 0 ? (at - 1) * dt : 0, b = (at + 1) * dt;
    r.peak_time = band ? golden_peak(magnitude, a, b) : golden_peak(past, a, b);
    r.peak = e.at(r.peak_time);
    if (band) height = std::max(height, std::fabs(r.peak));
    else r.overshoot = std::max(past(r.peak_time), 0.0) / height;
    r.height = height;

    // The last sample outside the band, and the crossing after it by halving.
    const double band_edge = settling_band * height;
    auto outside = [&](double t) { return std::fabs(e.at(t) - r.final_value) > band_edge; };
    std::size_t last = n;
    for (std::size_t i = n; i-- > 0;)
        if (std::fabs(y[i] - r.final_value) > band_edge) {
            last = i;
            break;
        }
    if (last == n) {
        r.settling_time = 0;
        return r;
    }
    double lo = last * dt, hi = lo + dt;
    for (int i = 0; i < 60; i++) {
        const double mid = (lo + hi) / 2;
        (outside(mid) ? lo : hi) = mid;
    }
    r.settling_time = (lo + hi) / 2;
    return r;
}
