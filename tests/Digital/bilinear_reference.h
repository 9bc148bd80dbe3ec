#ifndef TARNWICK_TESTS_DIGITAL_BILINEAR_REFERENCE_H
#define TARNWICK_TESTS_DIGITAL_BILINEAR_REFERENCE_H

// The digital filter of an analog design by the bilinear transform in closed
// form, in long double and from the analog stages alone (T, q, tau): each
// stage prewarped at its own frequency, so that at the digital frequency f
// it answers as the analog stage does at w T = tan(pi f / fs) / tan(pi fc / fs);
// in time, each stage's poles mapped by z = (1 + s)/(1 - s) and its impulse
// response r^n sin((n + 1) theta) / sin(theta) (a pair) or p^n (the lag).

#include <cmath>
#include <complex>
#include <vector>

#include "Calcs.h"

namespace bilinear_reference {

using real = long double;
using cplx = std::complex<real>;
const real pi = 3.141592653589793238462643383279503L;

struct analog_stage {
    bool pair;
    real q;
    real Omega;   // tan(pi fc / fs)
};

struct reference {
    filter_class fclass;
    real fs;
    std::vector<analog_stage> stages;
    real scale = 1;   // 1 / the band's peak of the stages' product

    // The stages' product at f, before the scale.
    cplx stages_at(real f) const {
        const real t = std::tan(pi * f / fs);
        cplx h = 1;
        for (const analog_stage &s : stages) {
            const cplx u(0, t / s.Omega);
            const cplx d = s.pair ? u * u + u / s.q + 1.0L : u + 1.0L;
            switch (fclass) {
            case Lowpass: h *= 1.0L / d; break;
            case Highpass: h *= (s.pair ? u * u : u) / d; break;
            default: h *= u / d; break;
            }
        }
        return h;
    }

    real magnitude(real f) const { return scale * std::abs(stages_at(f)); }

    // The first n samples of the impulse response.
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

    // The stage's pole with a positive imaginary part (a pair), or its real pole.
    static cplx pole_of(const analog_stage &s) {
        const cplx sp = s.pair ? s.Omega * cplx(-1 / (2 * s.q), std::sqrt(1 - 1 / (4 * s.q * s.q))) : cplx(-s.Omega, 0);
        return (1.0L + sp) / (1.0L - sp);
    }

    std::vector<real> step(int n) const {
        std::vector<real> h = impulse(n);
        for (int i = 1; i < n; i++) h[i] += h[i - 1];
        return h;
    }

private:
    // The stage as K N(z^-1) / ((1 - p z^-1)(1 - conj(p) z^-1)), from the
    // analog section multiplied through by (1 + z^-1)^2 (a pair) or 1 + z^-1.
    std::vector<real> stage_impulse(const analog_stage &s, int n) const {
        const real W = s.Omega;
        std::vector<real> g(n), h(n, 0.0L);
        real K, N[3];
        if (s.pair) {
            const cplx p = pole_of(s);
            const real r = std::abs(p), theta = std::arg(p);
            for (int i = 0; i < n; i++) g[i] = std::pow(r, real(i)) * std::sin((i + 1) * theta) / std::sin(theta);
            const real c0 = 1 + W / s.q + W * W;
            switch (fclass) {
            case Lowpass: K = W * W / c0; N[0] = 1; N[1] = 2; N[2] = 1; break;
            case Highpass: K = 1 / c0; N[0] = 1; N[1] = -2; N[2] = 1; break;
            default: K = W / c0; N[0] = 1; N[1] = 0; N[2] = -1; break;
            }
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
    real lo = 1e300L, hi = 0;
    auto add = [&](bool pair, real T, real q) {
        const real fc = 1 / (2 * pi * std::fabs(T));
        lo = std::fmin(lo, fc);
        hi = std::fmax(hi, fc);
        r.stages.push_back({pair, q, std::tan(pi * fc / r.fs)});
    };
    for (unsigned i = 0; i < f.poles / 2; i++) add(true, f.st[i].T, f.st[i].q);
    if (f.poles % 2 && f.fclass != Bandpass) add(false, f.tau, 0);
    if (f.fclass == Bandpass) r.scale = 1 / peak_of(r, lo / 2, std::fmin(2 * hi, r.fs / 2 * (1 - 1e-9L)));
    return r;
}

}  // namespace bilinear_reference

#endif
