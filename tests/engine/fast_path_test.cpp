// The engine's fast paths (numbers formatted by std::to_chars, the unit-step
// first stage formed once per kernel sample, the vectorised convolution, the
// recursive step response with its certified digits) against the plain
// algorithm written out here: every byte of "./step.csv", "./bode.csv" and of
// the trace log, every bit of the frequency response and the step response
// within its bound must be the same.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <iostream>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "support/files.h"
#include "io/Constants.h"
#include "engine/Responses.h"

namespace {

constexpr int n = grid_points;

using test_support::read;

void empty_log() { std::ofstream("./tarnwick.log", std::ios::trunc); }

// What a default C++ stream prints: %g with 6 significant digits.
std::string general(double d) {
    std::ostringstream o;
    o << d;
    return o.str();
}

std::string complex_form(std::complex<double> c) {
    std::ostringstream o;
    o << c;
    return o.str();
}

std::string csv_lines(const double *x, const double *y) {
    std::string s;
    for (int i = 0; i < n; i++) s += general(x[i]) + ", " + general(y[i]) + "\n";
    return s;
}

struct plain_result {
    std::vector<double> resp = std::vector<double>(n);
    double span = 0;        // fmax or tmax
    std::string file;
    std::string log;
};

// ---------------------------------------------------------------- frequency response

plain_result plain_bode(const TFilter &f) {
    plain_result r;
    r.log = "<bode_calc>\n";
    r.span = f.frequency * 2;
    std::vector<double> freq(n);
    for (int i = 0; i < n; i++) freq[i] = i * r.span / 1000;
    std::fill(r.resp.begin(), r.resp.end(), 1.0);
    for (unsigned k = 0; k < f.poles / 2; k++) {
        const double T = f.st[k].T, q = f.st[k].q, Tz = f.st[k].Tz;
        for (int i = 0; i < n; i++) {
            const std::complex<double> s(0.0, two_pi * freq[i]);
            std::complex<double> g = 1.0 / (1.0 + s * T / q + s * s * T * T);
            // a notch's zeros, its high-pass kind at a gain of 1 at infinity
            if (Tz > 0) g = g * (1.0 + s * s * Tz * Tz) * (f.fclass == Highpass ? T * T / (Tz * Tz) : 1.0);
            else if (f.fclass == Bandpass) g = g * (s * T);
            else if (f.fclass == Highpass) g = g * (s * s * T * T);
            r.resp[i] = std::abs(g) * r.resp[i];
        }
    }
    if (f.poles % 2) {
        for (int i = 0; i < n; i++) {
            const std::complex<double> s(0.0, two_pi * freq[i]);
            std::complex<double> g = 1.0 / (1.0 + s * f.tau);
            if (f.fclass == Highpass) g = g * (s * f.tau);
            r.resp[i] = std::abs(g) * r.resp[i];
        }
    }
    if (f.fclass == Bandpass) {
        double peak = 0;
        for (double v : r.resp)
            if (v > peak) peak = v;
        for (double &v : r.resp) v = v / peak;
    }
    r.file = "Frequency, Gain\n" + csv_lines(freq.data(), r.resp.data());
    r.log += "</bode_calc>\n";
    return r;
}

// ---------------------------------------------------------------- step response

// Sampled impulse responses, the high-pass pair as the true impulse response
// of s^2 T^2 / D(s) on the scale of the others; a notch (1 + s^2 Tz^2) / D(s)
// as T^2 b times its impulse response, r + ((1 - r) - r (T/q) s) / D(s) with
// r = Tz^2 / T^2.
void sample_pair(filter_class c, double T, double q, double Tz, double tmax, double *h) {
    const double dt = tmax / 1000;
    const double a = -1 / (2 * q * T), b = std::sqrt(1 / (T * T) - a * a), k1 = 1 / (b * T);
    if (Tz > 0) {
        const double r = Tz * Tz / (T * T), alpha = (1 - r) - r * T / q * a, beta = -r * T / q * b;
        for (int i = 0; i < n; i++) {
            const double t = i * dt;
            h[i] = std::exp(a * t) * (alpha * std::sin(b * t) + beta * std::cos(b * t));
        }
        h[0] = h[0] + 1000 * (r * T * T * b) / tmax;
        return;
    }
    for (int i = 0; i < n; i++) {
        const double t = i * dt;
        if (c == Lowpass) h[i] = k1 * std::exp(a * t) * std::sin(b * t) * b;
        if (c == Highpass)
            h[i] = -std::exp(a * t) * (std::cos(b * t) / q + (1 - 1 / (2 * q * q)) * std::sin(b * t) / (b * T));
        if (c == Bandpass) h[i] = std::exp(a * t) * (b * std::cos(b * t) + a * std::sin(b * t)) / b;
    }
    if (c == Highpass) h[0] = h[0] + 1000 * T / tmax;
}

void sample_lag(filter_class c, double tau, double tmax, double *h) {
    for (int i = 0; i < n; i++) {
        const double t = i * tmax / 1000;
        h[i] = c == Highpass ? -std::exp(-t / tau) : std::exp(-t / tau);
    }
    if (c == Highpass) h[0] = h[0] + 1000 * tau / tmax;
}

// Every stage, the first included, by the general convolution.
void convolve(double *input, const double *h, double tmax) {
    std::vector<double> output(n, 0.0);
    for (int i = 0; i < n; i++)
        for (int u = 0; i + u <= n - 1; u++) output[i + u] = tmax * (input[i] * h[u]) / 1000 + output[i + u];
    std::copy(output.begin(), output.end(), input);
}

plain_result plain_step(const TFilter &f) {
    plain_result r;
    r.span = f.fclass == Lowpass ? 5 / f.frequency : f.fclass == Highpass ? 2 / f.frequency : 5 / f.bandwidth;
    char line[64];
    std::snprintf(line, sizeof line, "tmax = %f seconds", r.span);
    r.log = std::string("<step_calc>\n") + line + "\n";
    std::vector<double> signal(n, 1.0), h(n);
    for (unsigned k = 0; k < f.poles / 2; k++) {
        r.log += "'step_calc' tt = " + general(f.st[k].T) + "\n'step_calc' q = " + general(f.st[k].q) + "\n";
        sample_pair(f.fclass, f.st[k].T, f.st[k].q, f.st[k].Tz, r.span, h.data());
        convolve(signal.data(), h.data(), r.span);
    }
    if (f.poles % 2) {
        const double tau = -f.st[f.poles / 2].T;
        r.log += "'step_calc' tt = " + general(tau) + "\n";
        sample_lag(f.fclass, tau, r.span, h.data());
        convolve(signal.data(), h.data(), r.span);
    }
    double peak = 0;
    for (int i = f.fclass == Highpass ? 1 : 0; i < n; i++) {
        const double v = f.fclass == Highpass ? std::fabs(signal[i]) : signal[i];
        if (v > peak) peak = v;
    }
    std::vector<double> t(n);
    for (int i = 0; i < n; i++) {
        r.resp[i] = signal[i] / peak;
        t[i] = i * r.span / 1000;
    }
    r.file = csv_lines(t.data(), r.resp.data());
    r.log += "</step_calc>\n";
    return r;
}

// ---------------------------------------------------------------- designs

struct design {
    filter_class fclass;
    shape_class sclass;
    unsigned order;
    double frequency;
    double ripple;
    double bandwidth;
    double stopband = 40;
};

std::string describe(const design &d) {
    static const char *classes[] = {"low-pass", "high-pass", "band-pass", "band-stop"};
    static const char *shapes[] = {"Bessel", "Butterworth", "Chebyshev", "inverse Chebyshev", "elliptic"};
    std::ostringstream o;
    o << shapes[d.sclass] << " " << classes[d.fclass] << " order " << d.order << " at " << d.frequency
      << " Hz, ripple " << d.ripple << " dB, stopband " << d.stopband << " dB, bandwidth " << d.bandwidth << " Hz";
    return o.str();
}

// Every shape, the odd and even orders up to the record's ten poles, and
// frequencies whose grids print in fixed and in exponent notation.
std::vector<design> designs() {
    std::vector<design> all;
    for (shape_class s : {Bessel, Butterworth, Chebyshev}) {
        for (filter_class c : {Lowpass, Highpass})
            for (unsigned order = 3; order <= 10; order++)
                for (double frequency : {1.0, 1000.0, 3.3e6}) all.push_back({c, s, order, frequency, 1.0, 0});
        for (unsigned order = s == Bessel ? 3 : 2; order <= 5; order++)
            for (double centre : {1000.0, 2.5e5}) all.push_back({Bandpass, s, order, centre, 0.5, centre / 10});
    }
    for (double ripple : {0.01, 0.5, 2.0}) all.push_back({Lowpass, Chebyshev, 7, 50.0, ripple, 0});
    return all;
}

bool design_record(TFilter &f, const design &d) {
    f.fclass = d.fclass;
    f.sclass = d.sclass;
    f.cclass = SallKey;
    f.poles = d.order;
    f.frequency = d.frequency;
    f.ripple = d.ripple;
    f.bandwidth = d.bandwidth;
    f.stopband = d.stopband;
    std::string refusal = f.check_design().message();
    if (refusal.empty()) refusal = f.Calculate().message();
    return refusal.empty();
}

bool same_bits(const double *a, const std::vector<double> &b) {
    return std::memcmp(a, b.data(), n * sizeof(double)) == 0;
}

// Designs drawn at random over what the controls accept: 1 Hz to 1 MHz,
// ripple 0.01 to 20 dB, band-pass bandwidths from a sixtieth of the centre
// frequency to all of it.
std::vector<design> random_designs(int count) {
    std::mt19937_64 bits(20261222);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<design> all;
    for (int i = 0; i < count; i++) {
        design d;
        d.fclass = static_cast<filter_class>(bits() % 3);
        d.sclass = static_cast<shape_class>(bits() % 3);
        const unsigned lowest = d.sclass == Bessel ? 3 : 2, highest = d.fclass == Bandpass ? 5 : 10;
        d.order = lowest + static_cast<unsigned>(bits() % (highest - lowest + 1));
        if (d.fclass != Bandpass && d.order < 3) d.order = 3;
        d.frequency = std::pow(10.0, 6 * unit(bits));
        d.ripple = std::pow(10.0, -2 + std::log10(2000.0) * unit(bits));
        d.bandwidth = d.frequency * std::pow(10.0, -std::log10(60.0) * unit(bits));
        all.push_back(d);
    }
    return all;
}

// The same over every response, class and order, the responses with zeros
// from 20 to 120 dB down: notches, and the highest q (an elliptic's).
std::vector<design> random_designs_with_zeros(int count) {
    std::mt19937_64 bits(20270102);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<design> all;
    for (int i = 0; i < count; i++) {
        design d;
        d.fclass = static_cast<filter_class>(bits() % 4);
        d.sclass = static_cast<shape_class>(bits() % 5);
        const bool band = d.fclass == Bandpass || d.fclass == Bandstop;
        d.order = 1 + static_cast<unsigned>(bits() % (band ? 10 : 20));
        d.frequency = std::pow(10.0, 6 * unit(bits));
        d.ripple = std::pow(10.0, -2 + std::log10(300.0) * unit(bits));
        d.stopband = 20 + 100 * unit(bits);
        d.bandwidth = d.frequency * std::pow(10.0, -std::log10(60.0) * unit(bits));
        all.push_back(d);
    }
    return all;
}

// The recursive step response may differ from the plain one in its last
// bits; the engine certifies its digits against this share of the largest
// magnitude, which must stay at least 8 times what is measured here.
constexpr double certified_share = 1e-12, kept_margin = 8;

// The step plot's read-outs of a value: three decimals, four significant digits.
std::string read_out(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.3f %.4g", v, v);
    return text;
}

// Every file and log byte for byte, the frequency response bit for bit, the
// step response's read-out at every cursor position and its distance;
// returns the largest distance as a share of the largest magnitude.
// How far the tables reach, which bounds where the engine takes its fast path.
double highest_q = 0, highest_reach = 0;

double check_against_plain(const std::vector<design> &table) {
    auto f = std::make_unique<TFilter>();
    double worst = 0;
    for (const design &d : table) {
        SCOPED_TRACE(describe(d));
        if (!design_record(*f, d)) continue;   // a refusal: the random table may ask one
        const plain_result bode = plain_bode(*f), step = plain_step(*f);

        empty_log();
        bode_calc(*f);
        EXPECT_EQ(f->fmax, bode.span);
        EXPECT_TRUE(same_bits(f->freq_resp, bode.resp));
        EXPECT_EQ(read("./bode.csv"), bode.file);
        EXPECT_EQ(read("./tarnwick.log"), bode.log);

        empty_log();
        f->step_calc();
        EXPECT_EQ(f->tmax, step.span);
        EXPECT_EQ(read("./step.csv"), step.file);
        EXPECT_EQ(read("./tarnwick.log"), step.log);
        double largest = 0, distance = 0;
        for (int j = 0; j < n; j++) {
            largest = std::max(largest, std::fabs(step.resp[j]));
            distance = std::max(distance, std::fabs(f->step_resp[j] - step.resp[j]));
            if (read_out(f->step_resp[j]) != read_out(step.resp[j])) ADD_FAILURE() << "read-out at " << j;
        }
        worst = std::max(worst, distance / largest);
        for (unsigned k = 0; k < f->poles / 2; k++) {
            const double T = f->st[k].T, q = f->st[k].q, a = -1 / (2 * q * T), b = std::sqrt(1 / (T * T) - a * a);
            highest_q = std::max(highest_q, q);
            highest_reach = std::max(highest_reach, (std::fabs(a) + std::fabs(b)) * f->tmax);
        }
        EXPECT_LE(distance, largest * certified_share / kept_margin);
    }
    return worst;
}

TEST(FastPaths, ResponsesFilesAndLogMatchThePlainAlgorithm) {
    const std::vector<design> table = designs();
    const double worst = check_against_plain(table);
    std::cerr << "step response, largest distance from the plain convolution over " << table.size()
              << " designs: " << worst << " of the largest magnitude\n";
}

TEST(FastPaths, RandomDesignsMatchThePlainAlgorithm) {
    const std::vector<design> table = random_designs(400);
    const double worst = check_against_plain(table);
    std::cerr << "step response, largest distance from the plain convolution over " << table.size()
              << " random designs: " << worst << " of the largest magnitude; highest q " << highest_q
              << ", reach " << highest_reach << "\n";
}

TEST(FastPaths, DesignsWithZerosAndHighOrdersMatchThePlainAlgorithm) {
    const std::vector<design> table = random_designs_with_zeros(400);
    highest_q = highest_reach = 0;
    const double worst = check_against_plain(table);
    std::cerr << "step response, largest distance from the plain convolution over " << table.size()
              << " random designs with zeros: " << worst << " of the largest magnitude; highest q " << highest_q
              << ", reach " << highest_reach << "\n";
}

// The general format where it is easiest to get wrong: the switch to exponent
// notation, carries that add a digit, ties, signed zero, subnormals, limits.
TEST(FastPaths, LoggedNumbersPrintAsADefaultStream) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0,        -0.0,        1.0,        -1.0,      0.1,         1e-4,
                                  9.999995e-5, 9.9999949e-5, 1e-5,      123456.0,  999999.0,    999999.5,
                                  1e6,        1234567.0,   0.00012345650, 2.5,     1.0000005,   1.00000049,
                                  5e-324,     2.2250738585072014e-308, 1.7976931348623157e308, 6288.2,
                                  0.000159028, -3139.09,    inf,        -inf,      std::nan("")};
    std::mt19937_64 bits(20261222);
    for (int i = 0; i < 5000; i++) {
        std::uint64_t b = bits();
        double d;
        std::memcpy(&d, &b, sizeof d);
        if (!std::isnan(d)) values.push_back(d);
    }
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 5000; i++) values.push_back(mantissa(bits) * std::pow(10.0, exponent(bits)));
    // Within a few units in the last place of a decimal tie, where the
    // rounding of a scaled value could decide the sixth digit.
    std::uniform_int_distribution<int> six_digits(100000, 999999), ulps(-4, 4), wide(-20, 25);
    for (int i = 0; i < 20000; i++) {
        double tie = (six_digits(bits) + 0.5) * std::pow(10.0, wide(bits) - 5);
        for (int k = ulps(bits); k != 0; k += k > 0 ? -1 : 1) tie = std::nextafter(tie, k > 0 ? inf : 0.0);
        values.push_back(tie);
    }
    // The grids of the CSV files.
    for (double span : {2.0, 0.005, 2000.0, 6.6e6, 5e-7, 0.0125})
        for (int i = 0; i < 1000; i++) values.push_back(i * span / 1000);

    TFilter f;
    empty_log();
    std::string expected;
    for (double d : values) {
        f.log("x=", d);
        f.log("c=", std::complex<double>(d, -d / 3));
        expected += "x=" + general(d) + "\nc=" + complex_form(std::complex<double>(d, -d / 3)) + "\n";
    }
    EXPECT_EQ(read("./tarnwick.log"), expected);
}

}  // namespace
