/*
 * Builds the poles, zeros and gain of a designed cascade and evaluates them. cascade_of makes the
 * pole_zero_set that the other functions take: frequency figures come from the distances between j
 * omega and each root, the step response from partial fractions or from cascade_step. The order of
 * the poles matters, since figures_at recognises a conjugate pair by its two poles being
 * neighbours.
 */
#include "engine/Transfer_function.h"

#include <cmath>

#include "engine/Cascade_step.h"
#include "io/Constants.h"

namespace {

using complex = std::complex<double>;
using wide = std::complex<long double>;

// The roots of T^2 s^2 + (T/q) s + 1: (-1/q +- sqrt(1/q^2 - 4)) / (2 T).
void add_stage_poles(pole_zero_set &h, double T, double q) {
    // The root is taken in complex numbers, so q above 0.5 gives a conjugate pair and q below 0.5
    // two real poles. With T = 1 and q = 1 it is sqrt(-3), giving -0.5 +- j 0.866. The two are
    // pushed one after the other, as figures_at needs.
    complex root = std::sqrt(complex(1 / (q * q) - 4, 0));
    h.poles.push_back((-1 / q + root) / (2 * T));
    h.poles.push_back((-1 / q - root) / (2 * T));
}

}  // namespace

pole_zero_set cascade_of(const TFilter &f) {
    pole_zero_set h;
    for (unsigned k = 0; k < f.poles / 2; k++) {
        double T = f.st[k].T, q = f.st[k].q;
        add_stage_poles(h, T, q);
        if (const double Tz = f.st[k].Tz; Tz > 0) {   // (1 + s^2 Tz^2) / (T^2 ...), high-pass times (T/Tz)^2
            h.zeros.push_back({0, 1 / Tz});
            h.zeros.push_back({0, -1 / Tz});
            // Keeps the DC gain at 1: with T = 1 and Tz = 0.5 the gain is 0.25 and the zeros +-j 2
            // contribute 4. In a high-pass the factor (T/Tz)^2 cancels this, leaving 1 at infinite
            // frequency.
            if (f.fclass != Highpass) h.gain *= Tz * Tz / (T * T);   // the zeros stay beside their stage's poles
            continue;
        }
        switch (f.fclass) {
        case Highpass: h.zeros.insert(h.zeros.end(), 2, complex(0, 0)); break;      // s^2 T^2 / (T^2 ...)
        case Bandpass: h.zeros.push_back(0); h.gain /= T; break;                     // s T / (T^2 ...)
        default: h.gain /= T * T; break;                                             // 1 / (T^2 ...)
        }
    }
    if (f.poles % 2 == 1) {
        // The absolute value puts the pole on the negative real axis whatever the sign of tau; tau
        // must not be 0.
        double tau = std::fabs(f.tau);
        h.poles.push_back(-1 / tau);
        if (f.fclass == Lowpass) h.gain /= tau;     // 1 / (tau (s + 1/tau))
        else h.zeros.push_back(0);                  // s / (s + 1/tau)
    }
    return h;
}

complex response_at(const pole_zero_set &h, double omega) {
    complex s(0, omega), r = h.gain;
    for (complex z : h.zeros) r *= s - z;
    for (complex p : h.poles) r /= s - p;
    return r;
}

// Meant for omega >= 0. A zero at the origin is given pi/2 outright, because at omega = 0 atan2(0,
// -0.0) would return pi. A zero elsewhere on the axis makes the phase step by pi as omega passes
// it.
double phase_at(const pole_zero_set &h, double omega) {
    double phase = h.gain < 0 ? pi : 0;
    for (complex z : h.zeros) phase += z == complex(0, 0) ? pi / 2 : std::atan2(omega - z.imag(), -z.real());
    for (complex p : h.poles) phase -= std::atan2(omega - p.imag(), -p.real());
    return phase;
}

double group_delay_at(const pole_zero_set &h, double omega) {
    auto term = [omega](complex a) {
        double d = omega - a.imag();
        double denominator = a.real() * a.real() + d * d;
        // A root on the imaginary axis adds no delay: its real part is 0, and exactly at its
        // frequency the 0/0 is avoided here.
        return denominator == 0 ? 0 : -a.real() / denominator;
    };
    double delay = 0;
    for (complex p : h.poles) delay += term(p);
    for (complex z : h.zeros) delay -= term(z);
    return delay;
}

// Gathers the three figures in one pass over the roots, multiplying squared distances so that a
// single square root at the end gives the magnitude.
frequency_figures figures_at(const pole_zero_set &h, double omega) {
    long double squared = static_cast<long double>(h.gain) * h.gain;
    double phase = h.gain < 0 ? pi : 0, delay = 0;
    for (complex z : h.zeros) {
        if (z == complex(0, 0)) {
            squared *= static_cast<long double>(omega) * omega;
            phase += pi / 2;
            continue;
        }
        const double re = -z.real(), im = omega - z.imag();
        squared *= static_cast<long double>(re) * re + static_cast<long double>(im) * im;
        phase += std::atan2(im, re);
        const double d = re * re + im * im;
        if (d != 0) delay -= re / d;
    }
    const std::size_t n = h.poles.size();
    for (std::size_t k = 0; k < n; k++) {
        const complex p = h.poles[k];
        const double a = -p.real();
        // Needs the partner to be the very next pole and its exact conjugate; otherwise each pole
        // is taken singly below, with the same result up to rounding.
        if (k + 1 < n && p.imag() != 0 && h.poles[k + 1] == std::conj(p)) {
            const double b = p.imag(), m2 = a * a + b * b;
            // For p = -1 + j 2 at omega = 2, a = 1 and m2 = 5, so re = 1 and im = 4: the squared
            // magnitude 17 is the product of the two squared distances, 1 and 17.
            const double re = m2 - omega * omega, im = 2 * a * omega;
            squared /= static_cast<long double>(re) * re + static_cast<long double>(im) * im;
            phase -= std::atan2(im, re);
            // a / (a^2 + (w - b)^2) + a / (a^2 + (w + b)^2)
            const double d1 = a * a + (omega - b) * (omega - b), d2 = a * a + (omega + b) * (omega + b);
            if (d1 != 0 && d2 != 0) delay += a * (d1 + d2) / (d1 * d2);
            // Skips the partner; the loop's own step then moves past the pair.
            k++;
            continue;
        }
        const double im = omega - p.imag();
        squared /= static_cast<long double>(a) * a + static_cast<long double>(im) * im;
        phase -= std::atan2(im, a);
        const double d = a * a + im * im;
        if (d != 0) delay += a / d;
    }
    return {static_cast<double>(std::sqrt(squared)), phase, delay};
}

// Needs poles that are distinct and not 0, as the residues divide by both p_k and the differences.
// For 1/(1 + s) the residue is 1/(-1) = -1 and dc is 1, which gives 1 - e^(-t).
step_expansion step_expansion_of(const pole_zero_set &h) {
    // Res[H(s)/s, p_k] = gain prod(p_k - z) / (p_k prod_{j != k} (p_k - p_j))
    step_expansion e;
    for (size_t k = 0; k < h.poles.size(); k++) {
        wide pk = h.poles[k], r = static_cast<long double>(h.gain) / pk;
        for (complex z : h.zeros) r *= pk - wide(z);
        for (size_t j = 0; j < h.poles.size(); j++)
            if (j != k) r /= pk - wide(h.poles[j]);
        e.residues.push_back(r);
        e.poles.push_back(pk);
    }
    // H(0), 0 with a zero at the origin (the notches' zeros lie off it).
    bool origin_zero = false;
    for (complex z : h.zeros) origin_zero = origin_zero || z == complex(0, 0);
    e.dc = origin_zero ? 0 : response_at(h, 0).real();
    return e;
}

// A sum that cancels to within rounding of its terms is 0: a low-pass or a
// band-pass starts there exactly.
double step_expansion::at(long double t) const {
    wide y = dc;
    long double size = std::fabs(dc);
    for (size_t k = 0; k < poles.size(); k++) {
        const wide term = residues[k] * std::exp(poles[k] * t);
        y += term;
        size += std::abs(term);
    }
    // size adds up the magnitudes of the terms, so the threshold scales with them: terms 1 and -1
    // that leave 1e-15 are compared with 2e-12 and give 0.
    return std::fabs(y.real()) <= 1e-12L * size ? 0.0 : static_cast<double>(y.real());
}

// out must have room for grid_points values; the bound in the parameter is not enforced by the
// language.
void exact_step(const pole_zero_set &h, filter_class fclass, double tmax, double out[grid_points]) {
    cascade_step(h, fclass, tmax, out);
}
