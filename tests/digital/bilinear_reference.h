#ifndef TARNWICK_TESTS_DIGITAL_BILINEAR_REFERENCE_H
#define TARNWICK_TESTS_DIGITAL_BILINEAR_REFERENCE_H

// The digital filter of an analog design by the bilinear transform prewarped
// once, in closed form, in long double and from the analog stages alone
// (T, q, tau): at the digital frequency f, with W = tan(pi f / fs), it
// answers as the analog design does at the frequency w of the same
// prototype frequency u,
//   low- and high-pass:  w / wc = W / Wc,                  Wc = tan(pi fc / fs);
//   band-pass:           (w^2 - w0^2) / (B w) = (W^2 - W1 W2) / ((W2 - W1) W),
// with W1, W2 the prewarped edges of the analog band. A low- or high-pass
// stage's poles are those of the stage at frequency Wc f0 / fc mapped by
// z = (1 + s)/(1 - s), and so is its impulse response.

#include <cmath>
#include <complex>
#include <vector>

#include "engine/Calcs.h"

namespace bilinear_reference {

using real = long double;
using cplx = std::complex<real>;
const real pi = 3.141592653589793238462643383279503L;

struct analog_stage {
    bool pair;
    real q;
    real T;       // 1/w0 of a pair, the lag's time constant, s
};

struct reference {
    filter_class fclass;
    real fs;
    real fc, bandwidth;   // the design's (centre) frequency and bandwidth, Hz
    std::vector<analog_stage> stages;
    real scale = 1;   // 1 / the band's peak of the stages' product

    real edge(int sign) const {
        const real half = bandwidth / 2, middle = std::hypot(half, fc);
        return sign > 0 ? middle + half : fc * fc / (middle + half);
    }

    // The analog frequency, rad/s, that lands on the digital frequency f.
    real analog_at(real f) const {
        const real W = std::tan(pi * f / fs);
        if (fclass != Bandpass) return 2 * pi * fc * W / std::tan(pi * fc / fs);
        const real W1 = std::tan(pi * edge(-1) / fs), W2 = std::tan(pi * edge(1) / fs);
        const real u = (W * W - W1 * W2) / ((W2 - W1) * W), b = 2 * pi * bandwidth, w0 = 2 * pi * fc;
        return (b * u + std::sqrt(b * b * u * u + 4 * w0 * w0)) / 2;
    }

    // The stages' product at f, before the scale.
    cplx stages_at(real f) const {
        const cplx s(0, analog_at(f));
        cplx h = 1;
        for (const analog_stage &st : stages) {
            const cplx u = s * st.T;
            const cplx d = st.pair ? u * u + u / st.q + 1.0L : u + 1.0L;
            switch (fclass) {
            case Lowpass: h *= 1.0L / d; break;
            case Highpass: h *= (st.pair ? u * u : u) / d; break;
            default: h *= u / st.q / d; break;
            }
        }
        return h;
    }

    real magnitude(real f) const { return scale * std::abs(stages_at(f)); }

    // A low- or high-pass stage's digital pole with a positive imaginary
    // part (a pair), or its real pole.
    cplx pole_of(const analog_stage &st) const {
        const real Omega = omega_of(st);
        const cplx sp = st.pair ? Omega * cplx(-1 / (2 * st.q), std::sqrt(1 - 1 / (4 * st.q * st.q))) : cplx(-Omega, 0);
        return (1.0L + sp) / (1.0L - sp);
    }

    // The first n samples of a low- or high-pass's impulse response: each
    // stage as K N(z^-1) / ((1 - p z^-1)(1 - conj(p) z^-1)), from the analog
    // section multiplied through by (1 + z^-1)^2 (a pair) or 1 + z^-1, whose
    // impulse response is r^n sin((n + 1) theta) / sin(theta) (a pair) or p^n.
    std::vector<real> impulse(int n) const {
        std::vector<real> h(n, 0.0L);
        h[0] = scale;
        for (const analog_stage &s : stages) {
            std::vector<real> g = stage_impulse(s, n), out(n, 0.0L);
            for (int i = 0; i < n; i++)
                for (int k = 0; k <= i; k++) out[i] += h[k] * g[i - k];
            h = out;
        }
        return h;
    }

    std::vector<real> step(int n) const {
        std::vector<real> h = impulse(n);
        for (int i = 1; i < n; i++) h[i] += h[i - 1];
        return h;
    }

private:
    // The stage's frequency in units of 2 fs rad/s, moved by tan(pi fc/fs) / (pi fc/fs).
    real omega_of(const analog_stage &st) const { return std::tan(pi * fc / fs) / (2 * pi * fc * st.T); }

    std::vector<real> stage_impulse(const analog_stage &s, int n) const {
        const real W = omega_of(s);
        std::vector<real> g(n), h(n, 0.0L);
        real K, N[3];
        if (s.pair) {
            const cplx p = pole_of(s);
            const real r = std::abs(p), theta = std::arg(p);
            for (int i = 0; i < n; i++) g[i] = std::pow(r, real(i)) * std::sin((i + 1) * theta) / std::sin(theta);
            const real c0 = 1 + W / s.q + W * W;
            K = fclass == Lowpass ? W * W / c0 : 1 / c0;
            N[0] = 1;
            N[1] = fclass == Lowpass ? 2 : -2;
            N[2] = 1;
        } else {
            const real p = pole_of(s).real();
            for (int i = 0; i < n; i++) g[i] = std::pow(p, real(i));
            K = fclass == Lowpass ? W / (1 + W) : 1 / (1 + W);
            N[0] = 1;
            N[1] = fclass == Lowpass ? 1 : -1;
            N[2] = 0;
        }
        for (int i = 0; i < n; i++)
            for (int k = 0; k < 3 && k <= i; k++) h[i] += K * N[k] * g[i - k];
        return h;
    }
};

// A band-pass's stages peak at the highest of the local maxima of a fine
// geometric scan, each refined by parabolas through three points.
inline real peak_of(const reference &r, real lo, real hi) {
    const int n = 20000;
    const real ratio = std::pow(hi / lo, 1.0L / n);
    auto g = [&](real f) { return std::abs(r.stages_at(f)); };
    real best = 0;
    for (int i = 1; i < n; i++) {
        real f = lo * std::pow(ratio, real(i));
        real b = g(f);
        if (b < g(f / ratio) || b < g(f * ratio)) continue;
        for (real step = f * (ratio - 1); step > f * 1e-18L; step /= 4) {
            const real a = g(f - step), c = g(f + step);
            const real den = a - 2 * b + c;
            real shift = den < 0 ? step * (a - c) / (2 * den) : 0;
            if (std::fabs(shift) > step) shift = shift > 0 ? step : -step;
            if (g(f + shift) >= b) {
                f += shift;
                b = g(f);
            }
        }
        best = std::fmax(best, b);
    }
    return best;
}

// The reference of a designed record at its sampling frequency.
inline reference of(const TFilter &f) {
    reference r;
    r.fclass = f.fclass;
    r.fs = f.samplingfreq;
    r.fc = f.frequency;
    r.bandwidth = f.bandwidth;
    for (unsigned i = 0; i < f.poles / 2; i++) r.stages.push_back({true, f.st[i].q, f.st[i].T});
    if (f.poles % 2 && f.fclass != Bandpass) r.stages.push_back({false, 0, std::fabs(f.tau)});
    if (f.fclass == Bandpass)
        r.scale = 1 / peak_of(r, r.edge(-1) / 2, std::fmin(2 * r.edge(1), r.fs / 2 * (1 - 1e-9L)));
    return r;
}

}  // namespace bilinear_reference

#endif
