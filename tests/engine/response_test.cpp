/*
 * Checks the sampled frequency and step responses of finished designs, with the files and log
 * lines that go with them. designed() resets one static record and calculates a design in it;
 * bode_calc or step_calc then fills the response array and writes bode.csv or step.csv, which the
 * tests read back. Because the record is shared, a reference from an earlier designed() call shows
 * the newest design. Expected values come from closed formulas, from a plain convolution in
 * namespace reference and from printf formatting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "engine_support.h"
#include "engine/Responses.h"

using namespace engine_test;

namespace {

TFilter &designed(const design &d) {
    static TFilter record;
    record = pristine();
    calculate(record, d);
    return record;
}

// A final newline adds no empty entry: "a\nb\n" gives two lines, which the row counts below rely
// on.
std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Six significant digits without trailing zeros: 0.002 stays 0.002, while 1e6 becomes 1e+06.
std::string percent_g(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

}  // namespace

// ------------------------------------------------------------------ frequency response

TEST(Bode, GainAtZeroAtTheCutOffAndThePeak) {
    struct row {
        design d;
        double at_zero;   // freq_resp[0]
        int cut_index;    // -1: none
    };
    // The sweep to 2000 Hz has 1000 points, 2 Hz apart, so index 500 is the 1000 Hz cut-off. The
    // band-pass row has its centre there instead and takes -1 to skip that check.
    const row rows[] = {
        {{Lowpass, Butterworth, 3, 1000}, 1.0, 500},   // the lag counts: -3 dB at the cut-off
        {{Lowpass, Bessel, 4, 1000}, 1.0, 500},
        {{Highpass, Butterworth, 3, 1000}, 0.0, 500},
        {{Highpass, Chebyshev, 5, 1000, 0, 0.5}, 0.0, 500},
        {{Bandpass, Butterworth, 2, 1000, 100}, 0.0, -1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "class " << r.d.fclass << " order " << r.d.poles);
        TFilter &f = designed(r.d);
        bode_calc(f);
        EXPECT_EQ(f.fmax, 2000);
        EXPECT_EQ(f.freq_resp[0], r.at_zero);
        if (r.cut_index >= 0) {
            EXPECT_NEAR(f.freq_resp[r.cut_index], 0.70794578, 2e-3);
        }
    }
    TFilter &f = designed({Bandpass, Chebyshev, 3, 1000, 200, 1});
    bode_calc(f);
    EXPECT_EQ(*std::max_element(f.freq_resp, f.freq_resp + grid_points), 1.0);
    // Index 500 is the 1000 Hz centre. A ripple of 1 dB reaches down to a gain of about 0.89, so
    // 0.7 leaves room.
    EXPECT_GT(f.freq_resp[500], 0.7);
}

TEST(Bode, CsvFile) {
    TFilter &f = designed({Lowpass, Butterworth, 3, 1});
    // Removed only after designed(), so that the log holds the lines of bode_calc alone.
    std::remove("tarnwick.log");
    const std::string out = captured([&] { bode_calc(f); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(f.fmax, 2);
    const std::vector<std::string> csv = lines(read("bode.csv"));
    ASSERT_EQ(csv.size(), 1001u);
    EXPECT_EQ(csv[0], "Frequency, Gain");
    EXPECT_EQ(csv[1], "0, 1");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // gain open.
    EXPECT_EQ(csv[2].rfind("0.002, ", 0), 0u);
    EXPECT_EQ(csv[1000].rfind("1.998, ", 0), 0u);
    // The header takes row 0, so point i is in row i + 1.
    for (int i = 0; i < grid_points; i++) EXPECT_EQ(csv[i + 1], percent_g(i * 2.0 / 1000) + ", " + percent_g(f.freq_resp[i]));
    EXPECT_EQ(read("tarnwick.log"), "<bode_calc>\n</bode_calc>\n");
}

// ------------------------------------------------------------------ step response

TEST(Step, TimeSpanAndLogLines) {
    struct row {
        design d;
        double tmax;
        std::string log;
    };
    // The span is 5 / frequency for low-pass, 2 / frequency for high-pass and 5 / bandwidth for
    // band-pass, so 5 Hz of bandwidth gives 1 second. tt comes out near 1 / (2 pi f), 0.0159155 at
    // 10 Hz. The third-order row logs a second tt without a q, for its single real pole.
    const row rows[] = {
        {{Lowpass, Butterworth, 3, 1}, 5,
         "<step_calc>\ntmax = 5.000000 seconds\n'step_calc' tt = 0.159028\n'step_calc' q = 1\n"
         "'step_calc' tt = 0.159028\n</step_calc>\n"},
        {{Highpass, Butterworth, 2, 1}, 2,
         "<step_calc>\ntmax = 2.000000 seconds\n'step_calc' tt = 0.159344\n'step_calc' q = 0.707107\n"
         "</step_calc>\n"},
        {{Bandpass, Butterworth, 1, 10, 5}, 1,
         "<step_calc>\ntmax = 1.000000 seconds\n'step_calc' tt = 0.0159155\n'step_calc' q = 1.99527\n"
         "</step_calc>\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "class " << r.d.fclass);
        TFilter &f = designed(r.d);
        std::remove("tarnwick.log");
        EXPECT_EQ(captured([&] { f.step_calc(); }), "");
        EXPECT_EQ(f.tmax, r.tmax);
        EXPECT_EQ(read("tarnwick.log"), r.log);
    }
}

TEST(Step, NormalisationAndCsv) {
    TFilter &f = designed({Lowpass, Bessel, 5, 1000});
    f.step_calc();
    EXPECT_EQ(f.step_resp[0], 0.0);
    EXPECT_EQ(*std::max_element(f.step_resp, f.step_resp + grid_points), 1.0);
    const std::string csv = read("step.csv");
    const std::vector<std::string> rows = lines(csv);
    // Unlike bode.csv, step.csv has no header row.
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(csv.back(), '\n');
    EXPECT_EQ(rows[0], "0, 0");
    for (int i = 0; i < grid_points; i++)
        EXPECT_EQ(rows[i], percent_g(i * f.tmax / 1000) + ", " + percent_g(f.step_resp[i]));

    // High-pass: the first sample holds the jump and stays out of the peak.
    TFilter &h = designed({Highpass, Butterworth, 3, 1000});
    h.step_calc();
    double peak = 0;
    for (int i = 1; i < grid_points; i++) peak = std::max(peak, std::fabs(h.step_resp[i]));
    EXPECT_EQ(peak, 1.0);
    // The jump is larger than any later sample, so dividing by their peak leaves it above 1.
    EXPECT_GT(h.step_resp[0], 1.0);
}

// The sampled stages follow the exact step responses (after normalisation),
// within the rectangle rule's error (largest for a lag, whose impulse response
// jumps at t = 0: about dt/tau). The high-pass pair uses its true impulse
// response: the cosine term and the factor 1 - 1/(2q^2) included.
TEST(Step, FollowsTheExactResponse) {
    struct row {
        design d;
        double tol;
    };
    // Each row comes down to a single stage, one pair or one lag, since a band-pass of order 1
    // doubles to 2 poles. That is why st[0] or tau alone gives the whole exact response below.
    const row rows[] = {
        {{Lowpass, Butterworth, 2, 1000}, 0.02},  {{Highpass, Butterworth, 2, 1000}, 0.02},
        {{Highpass, Chebyshev, 2, 1000, 0, 3}, 0.03}, {{Lowpass, Butterworth, 1, 1000}, 0.035},
        {{Highpass, Butterworth, 1, 1000}, 0.02}, {{Bandpass, Butterworth, 1, 1000, 1000}, 0.06},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "class " << r.d.fclass << " order " << r.d.poles);
        TFilter &f = designed(r.d);
        f.step_calc();
        std::vector<double> exact(grid_points);
        for (int i = 0; i < grid_points; i++) {
            const double t = i * f.tmax / 1000;
            if (f.poles % 2) {   // s tau / (1 + s tau) or 1 / (1 + s tau)
                // f.tau is negative here, so this exponential decays.
                const double e = std::exp(t / f.tau);
                exact[i] = r.d.fclass == Highpass ? e : 1 - e;
                continue;
            }
            const double T = f.st[0].T, q = f.st[0].q;
            // a is the decay rate and b the ringing frequency in radians per second. The root
            // needs q above 0.5. For a Butterworth pair, q = 0.7071 gives a = -0.7071 / T and b =
            // 0.7071 / T.
            const double a = -1 / (2 * q * T), b = std::sqrt(1 / (T * T) - a * a);
            const double e = std::exp(a * t), c = std::cos(b * t), s = std::sin(b * t);
            if (r.d.fclass == Lowpass) exact[i] = 1 - e * (c - a / b * s);
            if (r.d.fclass == Highpass) exact[i] = e * (c + a / b * s);
            if (r.d.fclass == Bandpass) exact[i] = e * s / (b * T);
        }
        double peak = 0;
        for (int i = r.d.fclass == Highpass ? 1 : 0; i < grid_points; i++)
            peak = std::max(peak, r.d.fclass == Highpass ? std::fabs(exact[i]) : exact[i]);
        // Sample 0 is left out because the high-pass jump there depends on how the sampling treats
        // an impulse.
        for (int i = 1; i < grid_points; i++) ASSERT_NEAR(f.step_resp[i], exact[i] / peak, r.tol) << i;
    }
    // A Butterworth pair at 1 kHz has crossed below zero by 0.2 ms.
    TFilter &f = designed({Highpass, Butterworth, 2, 1000});
    f.step_calc();
    // The span is 2 ms, so index 100 is 0.2 ms. There b t = 0.889, and e * (c + a / b * s) = 0.411
    // * (0.630 - 0.776) = -0.06.
    EXPECT_NEAR(f.step_resp[100], -0.06, 0.02);
}

TEST(Step, OddBandPassKeepsThePreviousResponse) {
    TFilter &f = designed({Bandpass, Butterworth, 2, 1000, 100});
    f.step_calc();
    const std::string csv = read("step.csv");
    double before[grid_points];
    std::memcpy(before, f.step_resp, sizeof before);
    // Set by hand, because Calculate doubles a band-pass order and so leaves an even number of
    // poles.
    f.poles = 3;
    std::remove("tarnwick.log");
    EXPECT_EQ(captured([&] { f.step_calc(); }), "Impossible! Bandpass can't have odd order!\n");
    EXPECT_EQ(std::memcmp(before, f.step_resp, sizeof before), 0);
    EXPECT_EQ(read("step.csv"), csv);
    const std::string log = read("tarnwick.log");
    const std::string last = "Impossible! Bandpass can't have odd order!\n";
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
    // No closing line: step_calc returns as soon as it has reported the odd order.
    EXPECT_EQ(log.find("</step_calc>"), std::string::npos);
}

TEST(Step, NoStageLeavesAFiniteZeroResponse) {
    TFilter f = pristine();
    f.poles = 0;
    f.step_calc();
    // A NaN from dividing by a peak of zero would fail here too, as NaN equals nothing.
    for (double v : f.step_resp) EXPECT_EQ(v, 0.0);
}

// ------------------------------------------------------------------ bit for bit

namespace reference {

// Straight from the formulas, every operation in the order written.
void step(const TFilter &f, double *resp) {
    const double tmax = f.fclass == Lowpass ? 5 / f.frequency
                        : f.fclass == Highpass ? 2 / f.frequency : 5 / f.bandwidth;
    const double dt = tmax / 1000;
    // The input starts as a unit step, and each convolution replaces it with its own output, so
    // the stages act in cascade.
    std::vector<double> input(1000, 1.0), output(1000, 0.0), h(1000);
    auto convolve = [&] {
        for (int i = 0; i < 1000; i++) output[i] = 0;
        for (int i = 0; i < 1000; i++)
            for (int u = 0; i + u <= 999; u++) output[i + u] = tmax * (input[i] * h[u]) / 1000 + output[i + u];
        input = output;
    };
    for (unsigned k = 0; k < f.poles / 2; k++) {
        const double T = f.st[k].T, q = f.st[k].q;
        const double a = -1 / (2 * q * T), b = std::sqrt(1 / (T * T) - a * a), k1 = 1 / (b * T);
        for (int i = 0; i < 1000; i++) {
            const double t = i * dt;
            if (f.fclass == Lowpass) h[i] = k1 * std::exp(a * t) * std::sin(b * t) * b;
            // This is the smooth part of the high-pass impulse response multiplied by T. Constant
            // factors like this do not matter, because the result is divided by its peak at the
            // end.
            if (f.fclass == Highpass)
                h[i] = -std::exp(a * t) * (std::cos(b * t) / q + (1 - 1 / (2 * q * q)) * std::sin(b * t) / (b * T));
            if (f.fclass == Bandpass) h[i] = std::exp(a * t) * (b * std::cos(b * t) + a * std::sin(b * t)) / b;
        }
        // The ideal impulse, also multiplied by T, goes into one sample as T / dt, and the
        // convolution's factor dt brings it back to T.
        if (f.fclass == Highpass) h[0] = h[0] + 1000 * T / tmax;
        convolve();
    }
    if (f.poles % 2) {
        // The last stage of an odd design keeps its T negative, so the sign is turned to get a
        // positive time constant.
        const double tau = -f.st[f.poles / 2].T;
        for (int i = 0; i < 1000; i++) {
            const double t = i * tmax / 1000;
            h[i] = f.fclass == Lowpass ? std::exp(-t / tau) : -std::exp(-t / tau);
        }
        if (f.fclass == Highpass) h[0] = h[0] + 1000 * tau / tmax;
        convolve();
    }
    double peak = 0;
    // The high-pass peak is taken over magnitudes and without sample 0, which holds the jump.
    for (int i = f.fclass == Highpass ? 1 : 0; i < 1000; i++) {
        const double v = f.fclass == Highpass ? std::fabs(output[i]) : output[i];
        if (v > peak) peak = v;
    }
    for (int i = 0; i < 1000; i++) resp[i] = output[i] / peak;
}

}  // namespace reference

// The response itself may differ in its last bits (the engine evaluates the
// later stages recursively and certifies every printed digit); its file may not.
TEST(Step, IdenticalToThePlainFormulaInEveryPrintedDigit) {
    const design rows[] = {
        {Lowpass, Butterworth, 3, 1000},         {Highpass, Bessel, 10, 50},
        {Bandpass, Chebyshev, 5, 1000, 300, 0.5}, {Highpass, Chebyshev, 4, 2e4, 0, 2},
        {Lowpass, Bessel, 9, 0.3},
    };
    for (const design &d : rows) {
        SCOPED_TRACE(testing::Message() << "class " << d.fclass << " shape " << d.sclass << " order " << d.poles);
        TFilter &f = designed(d);
        f.step_calc();
        double want[grid_points];
        reference::step(f, want);
        double largest = 0;
        for (double v : want) largest = std::max(largest, std::fabs(v));
        // The tolerance scales with the largest sample, because a high-pass starts above 1.
        for (int i = 0; i < grid_points; i++) EXPECT_NEAR(f.step_resp[i], want[i], 1e-13 * largest) << i;
        std::string csv;
        for (int i = 0; i < grid_points; i++) csv += percent_g(i * f.tmax / 1000) + ", " + percent_g(want[i]) + "\n";
        EXPECT_EQ(read("step.csv"), csv);
    }
}

// ------------------------------------------------------------------ numbers and scale

// Every double is written as %g writes it.
TEST(Format, LoggedNumbersAreWhatPercentGWrites) {
    const double inf = std::numeric_limits<double>::infinity();
    // Several values sit where %g changes form: 999999.4 prints as 999999, 999999.5 rounds up to
    // 1e+06, 1e-4 prints as 0.0001 and 1e-5 as 1e-05. Negative zero has to keep its sign.
    const std::vector<double> values = {0.0, -0.0, 1, -1, 0.1, 1e-4, 1e-5, 9.999995e-5, 0.00012345678,
                                        999999.4, 999999.5, 100000, 1e6, 123456789, 9.9999949, 9.999995,
                                        5e-324, 1.7976931348623157e308, -2.5e-300, inf, -inf,
                                        std::numeric_limits<double>::quiet_NaN(), 0.000159028, 6288.198457};
    std::remove("tarnwick.log");
    TFilter &f = designed({Lowpass, Butterworth, 3, 1});
    // Removed again because designed() has just written its own trace lines.
    std::remove("tarnwick.log");
    std::string want;
    for (double v : values) {
        f.log("", v);
        // The negated imaginary part runs every value through the complex form with the opposite
        // sign as well.
        f.log("c=", std::complex<double>(v, -v));
        want += percent_g(v) + "\nc=(" + percent_g(v) + "," + percent_g(-v) + ")\n";
    }
    EXPECT_EQ(read("tarnwick.log"), want);
}
