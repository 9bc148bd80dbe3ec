#include "engine/Step_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Cascade_step.h"

namespace {

using wide = std::complex<long double>;
constexpr double none = std::numeric_limits<double>::quiet_NaN();
constexpr double expansion_agreement = 1e-6;    // of the step's height: beyond the figures' digits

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

namespace {

// The fastest pole's magnitude; 0 where the expansion cannot give figures:
// no poles, one not decaying, or coincident poles' infinite residues.
double fastest_pole(const step_expansion &e) {
    double slowest = std::numeric_limits<double>::infinity(), fastest = 0;
    for (const wide &p : e.poles) {
        slowest = std::min(slowest, static_cast<double>(-p.real()));
        fastest = std::max(fastest, static_cast<double>(std::abs(p)));
    }
    if (e.poles.empty() || !(slowest > 0) || !std::isfinite(fastest)) return 0;
    for (const wide &residue : e.residues)
        if (!std::isfinite(std::abs(residue))) return 0;
    return fastest;
}

// The step sampled every dt until it has settled, the sample of its largest
// excursion past the final value (a band-pass: of its largest |y|) and the
// step's height.
struct step_samples {
    std::vector<double> y;
    std::size_t at;
    bool settled;
    double height;
};

// In one pass by the recurrence e^(p (t + dt)) = e^(p t) e^(p dt), beside
// the envelope sum |r_k| e^(Re p_k t), which bounds |y - final| from there
// on. The pass ends once the envelope is within the band and below the
// largest excursion found: nothing later leaves the band or goes further.
// A band-pass's height is its largest |y| so far, which can only grow.
step_samples sample_step(const step_expansion &e, double dt, bool band, double away, double final_value,
                         double height) {
    constexpr std::size_t most_samples = 4000000;
    std::vector<std::complex<double>> term, by;
    std::vector<double> bound, decay;
    for (size_t k = 0; k < e.poles.size(); k++) {
        term.push_back(std::complex<double>(e.residues[k]));
        by.push_back(std::complex<double>(std::exp(e.poles[k] * static_cast<long double>(dt))));
        bound.push_back(static_cast<double>(std::abs(e.residues[k])));
        decay.push_back(std::exp(static_cast<double>(e.poles[k].real()) * dt));
    }
    step_samples r{{}, 0, false, height};
    double best = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < most_samples && !r.settled; i++) {
        std::complex<double> sum = e.dc;
        double envelope = 0;
        for (size_t k = 0; k < term.size(); k++) {
            sum += term[k];
            envelope += bound[k];
            term[k] *= by[k];
            bound[k] *= decay[k];
        }
        r.y.push_back(sum.real());
        const double excursion = band ? std::fabs(sum.real()) : away * (sum.real() - final_value);
        if (excursion > best) best = excursion, r.at = i;
        if (band) r.height = std::max(r.height, std::fabs(sum.real()));
        r.settled = envelope <= settling_band * r.height && (envelope <= best || envelope <= 1e-9 * r.height);
    }
    return r;
}

// Partial fractions of poles close together cancel: the figures stand only
// where the expansion agrees with the state-space solution over the span.
bool expansion_agrees(const pole_zero_set &h, filter_class fclass, const step_expansion &e, double span, double height) {
    double check[grid_points];
    cascade_step(h, fclass, span, check);
    for (int i = 0; i < grid_points; i++)
        if (!(std::fabs(e.at(static_cast<long double>(i) * span / grid_points) - check[i]) <= expansion_agreement * height))
            return false;
    return true;
}

// The last sample outside the band, and the crossing after it by halving;
// 0 when none is outside.
double settling_time(const step_expansion &e, const std::vector<double> &y, double final_value, double band_edge,
                     double dt) {
    auto outside = [&](double t) { return std::fabs(e.at(t) - final_value) > band_edge; };
    const std::size_t n = y.size();
    std::size_t last = n;
    for (std::size_t i = n; i-- > 0;)
        if (std::fabs(y[i] - final_value) > band_edge) {
            last = i;
            break;
        }
    if (last == n) return 0;
    double lo = last * dt, hi = lo + dt;
    for (int i = 0; i < 60; i++) {
        const double mid = (lo + hi) / 2;
        (outside(mid) ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace

step_figures step_figures_of(const pole_zero_set &h, filter_class fclass) {
    step_figures r{none, none, none, none, none, none};
    const step_expansion e = step_expansion_of(h);
    const double fastest = fastest_pole(e);
    if (!(fastest > 0)) return r;

    const bool band = fclass == Bandpass;
    const double initial = fclass == Highpass ? e.at(0) : 0;
    r.final_value = e.dc;
    const double away = std::copysign(1.0, r.final_value - initial);
    auto past = [&](double t) { return away * (e.at(t) - r.final_value); };
    auto magnitude = [&](double t) { return std::fabs(e.at(t)); };

    const double dt = 1 / (8 * fastest);    // some fifty samples to the shortest period
    const step_samples samples =
        sample_step(e, dt, band, away, r.final_value, band ? 0 : std::fabs(r.final_value - initial));
    double height = samples.height;
    if (!(height > 0)) return r;
    if (!expansion_agrees(h, fclass, e, samples.y.size() * dt, height)) return {none, none, none, none, none, none};

    const std::size_t at = samples.at;
    const double a = at > 0 ? (at - 1) * dt : 0, b = (at + 1) * dt;
    r.peak_time = band ? golden_peak(magnitude, a, b) : golden_peak(past, a, b);
    r.peak = e.at(r.peak_time);
    if (band) height = std::max(height, std::fabs(r.peak));
    else r.overshoot = std::max(past(r.peak_time), 0.0) / height;
    r.height = height;

    // The settling time stays unknown where the pass ended unsettled.
    if (samples.settled) r.settling_time = settling_time(e, samples.y, r.final_value, settling_band * height, dt);
    return r;
}

step_truth step_view_of(const TFilter &f) {
    step_truth s;
    s.values.resize(grid_points);
    const pole_zero_set h = step_system(f);
    exact_step(h, f.fclass, f.tmax, s.values.data());
    s.figures = step_figures_of(h, f.fclass);
    return s;
}
