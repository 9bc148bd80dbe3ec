#include "engine/Responses.h"
#include "io/Command_scope.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

#include "engine/Calcs.h"
#include "io/Constants.h"
#include "io/Messages.h"
#include "io/Number_format.h"
#include "io/Output_file.h"
#include "io/Refusal.h"

namespace {

// The grid i * span / 1000, i = 0 .. 999.
void grid(double span, double *x) {
    for (int i = 0; i < grid_points; i++) x[i] = i * span / grid_points;
}

void divide_by_peak(double *v, double peak) {
    if (!(peak > 0)) return;   // nothing to normalise against
    for (int i = 0; i < grid_points; i++) v[i] = v[i] / peak;
}

double largest(const double *v, int from) {
    double peak = 0;
    for (int i = from; i < grid_points; i++)
        if (v[i] > peak) peak = v[i];
    return peak;
}

double largest_magnitude(const double *v, int from) {
    double peak = 0;
    for (int i = from; i < grid_points; i++)
        if (std::fabs(v[i]) > peak) peak = std::fabs(v[i]);
    return peak;
}

// |1/D(s)| times s T (band-pass) or s^2 T^2 (high-pass), D = 1 + s T/q + s^2 T^2;
// a notch's 1 + s^2 Tz^2 in their place, times (T/Tz)^2 for high-pass (a gain of 1
// at infinity).
void apply_pair(filter_class fclass, double T, double q, double Tz, const double *f, double *gain) {
    for (int i = 0; i < grid_points; i++) {
        const std::complex<double> s(0.0, two_pi * f[i]);
        std::complex<double> r = 1.0 / (1.0 + s * T / q + s * s * T * T);
        if (Tz > 0) r = r * (1.0 + s * s * Tz * Tz) * (fclass == Highpass ? T * T / (Tz * Tz) : 1.0);
        else if (fclass == Bandpass) r = r * (s * T);
        else if (fclass == Highpass) r = r * (s * s * T * T);
        gain[i] = std::abs(r) * gain[i];
    }
}

void apply_lag(filter_class fclass, double tau, const double *f, double *gain) {
    for (int i = 0; i < grid_points; i++) {
        const std::complex<double> s(0.0, two_pi * f[i]);
        std::complex<double> r = 1.0 / (1.0 + s * tau);
        if (fclass == Bandpass) {
            command_out() << messages::odd_bandpass_lag;
            r = r * (s * tau);
        } else if (fclass == Highpass) {
            r = r * (s * tau);
        }
        gain[i] = std::abs(r) * gain[i];
    }
}

}  // namespace

void bode_calc(TFilter &filter) {
    command_scope step;
    filter.log("<bode_calc>");
    filter.fmax = filter.frequency * 2;
    double f[grid_points];
    grid(filter.fmax, f);
    std::fill(filter.freq_resp, filter.freq_resp + grid_points, 1.0);
    for (unsigned k = 0; k < filter.poles / 2; k++)
        apply_pair(filter.fclass, filter.st[k].T, filter.st[k].q, filter.st[k].Tz, f, filter.freq_resp);
    if (filter.poles % 2) apply_lag(filter.fclass, filter.tau, f, filter.freq_resp);
    if (filter.fclass == Bandpass) divide_by_peak(filter.freq_resp, largest(filter.freq_resp, 0));
    // The text only where it goes somewhere: its numbers are most of the work.
    if (!command_files_dropped())
        output_file("./bode.csv", "Frequency, Gain\n" + csv_lines(f, filter.freq_resp, grid_points));
    filter.log("</bode_calc>");
    step.commit();
}

namespace {

// A notch (1 + s^2 Tz^2) / D(s) = r + ((1 - r) - r (T/q) s) / D(s), r = Tz^2/T^2:
// its impulse response times T^2 b, r T^2 b delta(t) + e^(at) (alpha sin(bt) +
// beta cos(bt)), on the pair's a and b.
struct notch_terms {
    double alpha, beta, impulse;
};
notch_terms notch_of(double T, double q, double Tz, double a, double b) {
    const double r = Tz * Tz / (T * T);
    return {(1 - r) - r * T / q * a, -r * T / q * b, r * T * T * b};
}

// Impulse responses sampled at t = i dt for i from `from` to `to` - 1, each
// on its stage's own scale (the normalisation at the end removes the scale).
void sample_pair(filter_class fclass, double T, double q, double Tz, double tmax, double *h, int from, int to) {
    const double dt = tmax / grid_points;
    const double a = -1 / (2 * q * T), b = std::sqrt(1 / (T * T) - a * a), k1 = 1 / (b * T);
    if (Tz > 0) {
        const notch_terms n = notch_of(T, q, Tz, a, b);
        for (int i = from; i < to; i++) {
            const double t = i * dt;
            h[i] = std::exp(a * t) * (n.alpha * std::sin(b * t) + n.beta * std::cos(b * t));
        }
        if (from == 0) h[0] = h[0] + grid_points * n.impulse / tmax;
        return;
    }
    for (int i = from; i < to; i++) {
        const double t = i * dt;
        switch (fclass) {
        case Lowpass: h[i] = k1 * std::exp(a * t) * std::sin(b * t) * b; break;
        // T times the impulse response of s^2 T^2 / D(s), without its impulse
        case Highpass:
            h[i] = -std::exp(a * t) *
                   (std::cos(b * t) / q + (1 - 1 / (2 * q * q)) * std::sin(b * t) / (b * T));
            break;
        case Bandpass: h[i] = std::exp(a * t) * (b * std::cos(b * t) + a * std::sin(b * t)) / b; break;
        default: exit_unknown_class(messages::unknown_kernel_class);
        }
    }
    if (fclass == Highpass && from == 0) h[0] = h[0] + grid_points * T / tmax;   // the impulse of area T
}

void sample_lag(filter_class fclass, double tau, double tmax, double *h, int from, int to) {
    for (int i = from; i < to; i++) {
        const double t = i * tmax / grid_points;
        switch (fclass) {
        case Lowpass: h[i] = std::exp(-t / tau); break;
        case Highpass: h[i] = -std::exp(-t / tau); break;
        default: exit_unknown_class(messages::unknown_kernel_class);
        }
    }
    if (fclass == Highpass && from == 0) h[0] = h[0] + grid_points * tau / tmax;
}

// output[i+u] = tmax*(input[i]*h[u])/1000 + output[i+u], i ascending, for
// i + u < 1000: every element keeps this order of operations, so the inner
// loop vectorises without changing a result.
__attribute__((target_clones("avx2", "default")))
void convolve(const double *__restrict input, const double *__restrict h,
              double *__restrict output, double tmax) {
    for (int i = 0; i < grid_points; i++) {
        const double x = input[i];
        double *__restrict out = output + i;
        for (int u = 0; u < grid_points - i; u++) out[u] = tmax * (x * h[u]) / grid_points + out[u];
    }
}

// The same with a unit-step input, where tmax*(1*h[u])/1000 does not depend
// on i: output[j] = (((0 + w[j]) + w[j-1]) + ...) + w[0]. A block of outputs
// is summed in registers, adding zeros beyond each one's own terms (an exact
// no-op: the sums start at +0.0 and so are never -0.0).
typedef double lanes __attribute__((vector_size(32)));
constexpr int lane_count = 4, lane_groups = 8, step_block = lane_count * lane_groups;

__attribute__((target_clones("avx2", "default")))
void convolve_step(const double *__restrict h, double *__restrict output, double tmax) {
    constexpr int padded = grid_points + step_block;   // a whole number of blocks
    double w[step_block + padded] = {};                  // w[step_block + u] is term u
    for (int u = 0; u < grid_points; u++) w[step_block + u] = tmax * (1.0 * h[u]) / grid_points;
    for (int j0 = 0; j0 < grid_points; j0 += step_block) {
        lanes sum[lane_groups] = {};
        for (int i = 0; i < j0 + step_block; i++) {
            const double *term = w + step_block + j0 - i;   // term[d] = w[j0 + d - i]
            for (int g = 0; g < lane_groups; g++) {
                lanes t;
                std::memcpy(&t, term + g * lane_count, sizeof t);
                sum[g] = t + sum[g];
            }
        }
        double block[step_block];
        std::memcpy(block, sum, sizeof block);
        std::copy(block, block + std::min(step_block, grid_points - j0), output + j0);
    }
}

// One stage of the cascade: its impulse response h sampled as the plain
// convolution uses it (the first `sampled` samples: a stage evaluated
// recursively needs only those of its plain prefix), and the same response as
// one pole's geometric sequence, h[u] = Re(C z^u) + D [u = 0].
struct stage_kernel {
    filter_class fclass;
    double T, q;      // a pair's; T is tau for the lag
    double Tz;        // a notch's, else 0
    bool lag;
    double h[grid_points];
    int sampled;
    std::complex<double> z, C;
    double D;         // the high-pass impulse
    double reach;     // (|a| + |b|) tmax: how far the samples run along the exponential

    void sample(double tmax, int to) {
        if (to <= sampled) return;
        if (lag) sample_lag(fclass, T, tmax, h, sampled, to);
        else sample_pair(fclass, T, q, Tz, tmax, h, sampled, to);
        sampled = to;
    }
};

// The first sample is taken at once: an unknown class stops the program
// before the next stage is logged.
stage_kernel pair_kernel(filter_class fclass, double T, double q, double Tz, double tmax) {
    stage_kernel k;
    k.fclass = fclass;
    k.T = T;
    k.q = q;
    k.Tz = Tz;
    k.lag = false;
    k.sampled = 0;
    k.sample(tmax, 1);
    const double dt = tmax / grid_points;
    const double a = -1 / (2 * q * T), b = std::sqrt(1 / (T * T) - a * a), k1 = 1 / (b * T);
    k.z = std::exp(a * dt) * std::complex<double>(std::cos(b * dt), std::sin(b * dt));
    k.D = 0;
    if (Tz > 0) {   // e^(at) (alpha sin(bt) + beta cos(bt)) and its impulse
        const notch_terms n = notch_of(T, q, Tz, a, b);
        k.C = {n.beta, -n.alpha};
        k.D = grid_points * n.impulse / tmax;
        k.reach = (std::fabs(a) + std::fabs(b)) * tmax;
        return k;
    }
    switch (fclass) {
    case Lowpass: k.C = {0, -k1 * b}; break;   // k1 b e^(at) sin(bt)
    case Highpass:
        k.C = {-1 / q, (1 - 1 / (2 * q * q)) / (b * T)};
        k.D = grid_points * T / tmax;
        break;
    default: k.C = {1, -a / b}; break;         // e^(at) (cos(bt) + a/b sin(bt))
    }
    k.reach = (std::fabs(a) + std::fabs(b)) * tmax;
    return k;
}

stage_kernel lag_kernel(filter_class fclass, double tau, double tmax) {
    stage_kernel k;
    k.fclass = fclass;
    k.T = tau;
    k.q = 0;
    k.Tz = 0;
    k.lag = true;
    k.sampled = 0;
    k.sample(tmax, 1);
    k.z = std::exp(-tmax / grid_points / tau);
    k.C = fclass == Highpass ? -1 : 1;
    k.D = fclass == Highpass ? grid_points * tau / tmax : 0;
    k.reach = tmax / std::fabs(tau);
    return k;
}

// The plain convolution for the outputs j < n only, which depend on the
// inputs i <= j alone: the same operations in the same order as convolve.
void convolve_prefix(const double *input, const double *h, double *output, double tmax, int n) {
    std::fill(output, output + n, 0.0);
    for (int i = 0; i < n; i++)
        for (int u = 0; u < n - i; u++) output[i + u] = tmax * (input[i] * h[u]) / grid_points + output[i + u];
}

// output[j] = tmax/1000 (Re(C s[j]) + D input[j]) with s[j] = z s[j-1] + input[j]
// (the rectangle-rule convolution of one pole's samples), for j >= from.
void convolve_recursively(const double *input, const stage_kernel &k, double *output, double tmax, int from) {
    const double c = tmax / grid_points, zr = k.z.real(), zi = k.z.imag(), Cr = k.C.real(), Ci = k.C.imag();
    double sr = 0, si = 0;
    for (int j = 0; j < grid_points; j++) {
        const double r = zr * sr - zi * si + input[j];
        si = zr * si + zi * sr;
        sr = r;
        if (j >= from) output[j] = c * ((Cr * sr - Ci * si) + k.D * input[j]);
    }
}

// The whole response through the plain convolution, the first stage's
// unit-step input summed once per kernel sample.
void plain_cascade(stage_kernel *kernels, int count, double tmax, double *output) {
    double signal[grid_points];
    std::fill(signal, signal + grid_points, 1.0);
    std::fill(output, output + grid_points, 0.0);
    for (int k = 0; k < count; k++) {
        kernels[k].sample(tmax, grid_points);
        std::fill(output, output + grid_points, 0.0);
        if (k == 0) convolve_step(kernels[k].h, output, tmax);
        else convolve(signal, kernels[k].h, output, tmax);
        std::copy(output, output + grid_points, signal);
    }
}

// A high-pass's first sample carries the impulses: it is left out of the peak.
double peak_of(filter_class fclass, const double *v) {
    return fclass == Highpass ? largest_magnitude(v, 1) : largest(v, 0);
}

// The recursive evaluation's distance from the plain convolution, as a share
// of the response's largest magnitude: 13 times the largest measured inside
// the domain below (7.7e-14, a band-pass at q = 1163) over the fast-path
// tests' designs, notches and orders to 20 included, which keep a margin of
// at least 8.
constexpr double recursion_bound = 1e-12;
// The domain the bound was measured over (the fast-path tests' random tables
// reach a reach of 1886 and q of 3.1e5): beyond it, the plain convolution
// only. The distance grows with the reach, the samples' own rounding in their
// arguments; a high q adds little where the reach is short. High-pass
// cascades of more than five stages (a Chebyshev's of order 17 to 20: up to
// 4e-13) lie outside it.
constexpr double max_reach = 1800, max_q = 3e5;
constexpr int max_highpass_kernels = 5;
// The start of a low-pass cascade is too small to be certified: its outputs
// come from the plain convolution for the first indices up to this many.
constexpr int max_plain_prefix = 300;
constexpr double division_ulps = 4 * std::numeric_limits<double>::epsilon();

// The last sample whose printed text (the general form of
// "./step.csv", the plot's %0.3f read-out) could differ from the plain
// convolution's, or -1: the plain prefix's samples are exact but for the
// peak they are divided by, the others within `absolute`.
int last_uncertain(const double *y, int prefix, double absolute, double relative) {
    int last = -1;
    for (int j = 0; j < grid_points; j++) {
        const double v = y[j];
        const double e = (j < prefix ? relative * std::fabs(v) : absolute) + division_ulps * std::fabs(v);
        if (!prints_alike(v - e, v + e)) last = j;
    }
    return last;
}

// The cascade with every stage by its recursion, the first `prefix` outputs
// of each by the plain convolution; normalised. False when a printed digit
// is not certain, leaving output unspecified; when nothing is printed (the
// files dropped), the recursion within its domain is taken as it is.
bool certified_cascade(stage_kernel *kernels, int count, filter_class fclass, double tmax, double *output,
                       bool printed) {
    if (count < 1) return false;
    if (fclass == Highpass && count > max_highpass_kernels) return false;
    for (int k = 0; k < count; k++)
        if (!(kernels[k].reach <= max_reach && (kernels[k].lag || kernels[k].q <= max_q))) return false;
    double unit_step[grid_points];
    std::fill(unit_step, unit_step + grid_points, 1.0);
    int prefix = 0;
    for (int attempt = 0; attempt < 2; attempt++) {
        double a[grid_points], b[grid_points];
        const double *in = unit_step;
        double *out = a;
        for (int k = 0; k < count; k++) {
            kernels[k].sample(tmax, prefix);
            convolve_prefix(in, kernels[k].h, out, tmax, prefix);
            convolve_recursively(in, kernels[k], out, tmax, prefix);
            in = out;
            out = out == a ? b : a;
        }
        const double peak = peak_of(fclass, in);
        const double scale = peak > 0 ? peak : 1;
        const double absolute = recursion_bound * largest_magnitude(in, 0);
        std::copy(in, in + grid_points, output);
        divide_by_peak(output, peak);
        const int last = printed ? last_uncertain(output, prefix, absolute / scale, absolute / scale + division_ulps) : -1;
        if (last < 0) return std::all_of(output, output + grid_points, [](double v) { return std::isfinite(v); });
        if (last < prefix || last >= max_plain_prefix) return false;
        prefix = last + 1;
    }
    return false;
}

double step_span(const TFilter &f) {
    switch (f.fclass) {
    case Lowpass: return 5 / f.frequency;
    case Highpass: return 2 / f.frequency;
    case Bandpass:
    case Bandstop: return 5 / f.bandwidth;
    default: exit_unknown_class(messages::unknown_stage_class);
    }
}

}  // namespace

void TFilter::step_calc() {
    command_scope step;
    log("<step_calc>");
    tmax = step_span(*this);
    log("tmax = " + fixed(tmax) + " seconds");
    stage_kernel kernels[max_poles / 2 + 1];
    int count = 0;
    for (unsigned k = 0; k < poles / 2; k++) {
        log("'step_calc' tt = ", st[k].T);
        log("'step_calc' q = ", st[k].q);
        kernels[count++] = pair_kernel(fclass, st[k].T, st[k].q, st[k].Tz, tmax);
    }
    if (poles % 2) {
        if (fclass == Bandpass) {
            log(std::string(messages::odd_bandpass_step, std::strlen(messages::odd_bandpass_step) - 1));
            command_out() << messages::odd_bandpass_step;
            return;
        }
        const double lag = -st[poles / 2].T;
        log("'step_calc' tt = ", lag);
        kernels[count++] = lag_kernel(fclass, lag, tmax);
    }
    double output[grid_points];
    const bool printed = !command_files_dropped();
    if (!certified_cascade(kernels, count, fclass, tmax, output, printed)) {
        plain_cascade(kernels, count, tmax, output);
        divide_by_peak(output, peak_of(fclass, output));
    }
    std::copy(output, output + grid_points, step_resp);
    double t[grid_points];
    grid(tmax, t);
    if (printed) output_file("./step.csv", csv_lines(t, step_resp, grid_points));
    log("</step_calc>");
    step.commit();
}
