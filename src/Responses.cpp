#include "Responses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "Calcs.h"
#include "Constants.h"
#include "Messages.h"
#include "Number_format.h"
#include "Output_file.h"
#include "Refusal.h"
#include "Trace_log.h"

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

// |1/D(s)| times s T (band-pass) or s^2 T^2 (high-pass), D = 1 + s T/q + s^2 T^2.
void apply_pair(filter_class fclass, double T, double q, const double *f, double *gain) {
    for (int i = 0; i < grid_points; i++) {
        const std::complex<double> s(0.0, two_pi * f[i]);
        std::complex<double> r = 1.0 / (1.0 + s * T / q + s * s * T * T);
        if (fclass == Bandpass) r = r * (s * T);
        else if (fclass == Highpass) r = r * (s * s * T * T);
        gain[i] = std::abs(r) * gain[i];
    }
}

void apply_lag(filter_class fclass, double tau, const double *f, double *gain) {
    for (int i = 0; i < grid_points; i++) {
        const std::complex<double> s(0.0, two_pi * f[i]);
        std::complex<double> r = 1.0 / (1.0 + s * tau);
        if (fclass == Bandpass) {
            std::cout << messages::odd_bandpass_lag;
            r = r * (s * tau);
        } else if (fclass == Highpass) {
            r = r * (s * tau);
        }
        gain[i] = std::abs(r) * gain[i];
    }
}

}  // namespace

void bode_calc(TFilter &filter) {
    trace_log_command lines;
    filter.log("<bode_calc>");
    filter.fmax = filter.frequency * 2;
    double f[grid_points];
    grid(filter.fmax, f);
    std::fill(filter.freq_resp, filter.freq_resp + grid_points, 1.0);
    for (unsigned k = 0; k < filter.poles / 2; k++)
        apply_pair(filter.fclass, filter.st[k].T, filter.st[k].q, f, filter.freq_resp);
    if (filter.poles % 2) apply_lag(filter.fclass, filter.tau, f, filter.freq_resp);
    if (filter.fclass == Bandpass) divide_by_peak(filter.freq_resp, largest(filter.freq_resp, 0));
    output_file("./bode.csv", "Frequency, Gain\n" + csv_lines(f, filter.freq_resp, grid_points));
    filter.log("</bode_calc>");
}

namespace {

// Impulse responses sampled at t = i dt, each on its stage's own scale
// (the normalisation at the end removes the scale).
void sample_pair(filter_class fclass, double T, double q, double tmax, double *h) {
    const double dt = tmax / grid_points;
    const double a = -1 / (2 * q * T), b = std::sqrt(1 / (T * T) - a * a), k1 = 1 / (b * T);
    for (int i = 0; i < grid_points; i++) {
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
    if (fclass == Highpass) h[0] = h[0] + grid_points * T / tmax;   // the impulse of area T
}

void sample_lag(filter_class fclass, double tau, double tmax, double *h) {
    for (int i = 0; i < grid_points; i++) {
        const double t = i * tmax / grid_points;
        switch (fclass) {
        case Lowpass: h[i] = std::exp(-t / tau); break;
        case Highpass: h[i] = -std::exp(-t / tau); break;
        default: exit_unknown_class(messages::unknown_kernel_class);
        }
    }
    if (fclass == Highpass) h[0] = h[0] + grid_points * tau / tmax;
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

// Passes the signal through one stage with sampled impulse response h.
void pass_stage(double *signal, bool unit_step, const double *h, double tmax, double *output) {
    std::fill(output, output + grid_points, 0.0);
    if (unit_step) convolve_step(h, output, tmax);
    else convolve(signal, h, output, tmax);
    std::copy(output, output + grid_points, signal);
}

double step_span(const TFilter &f) {
    switch (f.fclass) {
    case Lowpass: return 5 / f.frequency;
    case Highpass: return 2 / f.frequency;
    case Bandpass: return 5 / f.bandwidth;
    default: exit_unknown_class(messages::unknown_stage_class);
    }
}

}  // namespace

void TFilter::step_calc() {
    trace_log_command lines;
    log("<step_calc>");
    tmax = step_span(*this);
    log("tmax = " + fixed(tmax) + " seconds");
    double input[grid_points], output[grid_points], stage_n[grid_points];
    std::fill(input, input + grid_points, 1.0);
    std::fill(output, output + grid_points, 0.0);
    bool unit_step = true;
    for (unsigned k = 0; k < poles / 2; k++) {
        log("'step_calc' tt = ", st[k].T);
        log("'step_calc' q = ", st[k].q);
        sample_pair(fclass, st[k].T, st[k].q, tmax, stage_n);
        pass_stage(input, unit_step, stage_n, tmax, output);
        unit_step = false;
    }
    if (poles % 2) {
        if (fclass == Bandpass) {
            log(std::string(messages::odd_bandpass_step, std::strlen(messages::odd_bandpass_step) - 1));
            std::cout << messages::odd_bandpass_step;
            return;
        }
        const double lag = -st[poles / 2].T;
        log("'step_calc' tt = ", lag);
        sample_lag(fclass, lag, tmax, stage_n);
        pass_stage(input, unit_step, stage_n, tmax, output);
    }
    // A high-pass's first sample carries the impulses: leave it out of the peak.
    divide_by_peak(output, fclass == Highpass ? largest_magnitude(output, 1) : largest(output, 0));
    std::copy(output, output + grid_points, step_resp);
    double t[grid_points];
    grid(tmax, t);
    output_file("./step.csv", csv_lines(t, step_resp, grid_points));
    log("</step_calc>");
}

