#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "digital/Digital_design.h"
#include "digital/Digital_response.h"
#include "digital/Filter_header.h"
#include "bilinear_reference.h"
#include "c_program.h"
#include "digital_support.h"

using namespace engine_test;

namespace {

struct digital_case {
    design d;
    double fs_ratio;   // sampling frequency / design frequency
};

// Every class, odd and even orders, the three shapes, 2.5 to 1000 times the
// design frequency, from 1 Hz to 1 MHz.
const digital_case table[] = {
    {{Lowpass, Butterworth, 5, 1000}, 48},
    {{Lowpass, Butterworth, 4, 1}, 2.5},
    {{Lowpass, Bessel, 3, 1e6}, 10},
    {{Lowpass, Bessel, 6, 1000}, 1000},
    {{Lowpass, Chebyshev, 5, 1000, 0, 1}, 4},
    {{Lowpass, Chebyshev, 4, 1, 0, 0.5}, 1000},
    {{Highpass, Butterworth, 3, 1000}, 2.5},
    {{Highpass, Bessel, 4, 1e6}, 48},
    {{Highpass, Chebyshev, 3, 1000, 0, 1}, 10},
    {{Highpass, Chebyshev, 6, 1, 0, 0.5}, 1000},
    {{Highpass, Bessel, 5, 1000}, 1000},
    {{Bandpass, Butterworth, 2, 1000, 200}, 10},
    {{Bandpass, Chebyshev, 3, 1e6, 1e5, 0.5}, 1000},
    {{Bandpass, Bessel, 4, 1000, 300}, 48},
    {{Bandpass, Butterworth, 5, 1, 0.05}, 2.5},
};

std::string name(const digital_case &c) {
    return testing::PrintToString(c.d.fclass) + "/" + testing::PrintToString(c.d.sclass) + " order " +
           std::to_string(c.d.poles) + " at " + testing::PrintToString(c.d.frequency) + " Hz, fs x" +
           testing::PrintToString(c.fs_ratio);
}

TFilter designed(const digital_case &c) { return digital_test::designed(c.d, c.fs_ratio * c.d.frequency); }

using digital_test::cascade_of;
using digital_test::same_bits;

// Samples enough to see the step settle at low ratios.
int samples_for(const TFilter &f) {
    return static_cast<int>(std::fmin(2500, std::fmax(200, 8 * f.samplingfreq / f.frequency)));
}

double decibels(double magnitude) { return 20 * std::log10(magnitude); }

const char *const driver =
    "#include <stdio.h>\n"
    "#include \"filter.h\"\n"
    "#include \"filter.h\"\n"
    "double first_output(double x);\n"
    "int main(void)\n"
    "{\n"
    "    tarnwick_filter f;\n"
    "    int i, k;\n"
    "    printf(\"%a\\n\", tarnwick_filter_gain);\n"
    "    for (i = 0; i < TARNWICK_FILTER_SECTIONS; i++)\n"
    "        for (k = 0; k < 5; k++) printf(\"%a\\n\", tarnwick_filter_coefficients[i][k]);\n"
    "    tarnwick_filter_init(&f);\n"
    "    for (i = 0; i < SAMPLES; i++) printf(\"%.17g\\n\", tarnwick_filter_step(&f, i == 0 ? 1.0 : 0.0));\n"
    "    tarnwick_filter_init(&f);\n"
    "    for (i = 0; i < SAMPLES; i++) printf(\"%.17g\\n\", tarnwick_filter_step(&f, 1.0));\n"
    "    printf(\"%.17g\\n\", first_output(1.0));\n"
    "    return 0;\n"
    "}\n";

// A second unit that runs the filter, and a third that includes it unused.
const char *const second_unit =
    "#include \"filter.h\"\n"
    "double first_output(double x);\n"
    "double first_output(double x)\n"
    "{\n"
    "    tarnwick_filter f;\n"
    "    tarnwick_filter_init(&f);\n"
    "    return tarnwick_filter_step(&f, x);\n"
    "}\n";
const char *const unused_unit = "#include \"filter.h\"\nint unused_unit;\n";

template <typename A, typename B>
double largest_difference(const A &a, const B &b, std::size_t from, std::size_t n) {
    double d = 0;
    for (std::size_t i = 0; i < n; i++) d = std::fmax(d, std::fabs(double(a[from + i] - b[i])));
    return d;
}

template <typename A>
double largest_magnitude(const A &a) {
    double m = 0;
    for (const auto &v : a) m = std::fmax(m, std::fabs(double(v)));
    return m;
}


// The cases of prewarped_reference.py, in its order, and what it computed
// with scipy.signal: case, k, the magnitude in dB at k fs / period.
const digital_case scipy_cases[] = {
    {{Lowpass, Chebyshev, 7, 1629.489, 0, 1.89}, 9590.823 / 1629.489},
    {{Highpass, Bessel, 3, 43.081}, 134.91 / 43.081},
    {{Lowpass, Butterworth, 5, 1000}, 48},
    {{Bandpass, Butterworth, 2, 1000, 600}, 3},
    {{Bandpass, Chebyshev, 3, 1000, 200, 0.5}, 2.5},
};
constexpr int scipy_period = 1000;

struct scipy_point {
    std::size_t row;
    int k;
    double db;
};

std::vector<scipy_point> scipy_points() {
    std::istringstream in(read(std::string(TARNWICK_SOURCE_DIR) + "/tests/digital/prewarped_expected.txt"));
    std::vector<scipy_point> points;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream l(line);
        l.imbue(std::locale::classic());
        scipy_point p{};
        l >> p.row >> p.k >> p.db;
        points.push_back(p);
    }
    return points;
}

}  // namespace

// The bilinear design prewarped once, as scipy computes it from the ideal
// prototype, through "filter.h" compiled and swept by a C program and as
// drawn. The analog design's stages put the prototype's -3 dB point within
// 0.1 % of the design frequency (a linear interpolation), which is a few
// hundredth of a dB on the steepest slopes here; at the design frequency
// (a band-pass's edges) the digital filter is -3 dB as the design is.
TEST(DigitalDesign, PrewarpedOnceAsScipyDesignsIt) {
    const std::vector<scipy_point> points = scipy_points();
    ASSERT_FALSE(points.empty());
    for (std::size_t row = 0; row < std::size(scipy_cases); row++) {
        const digital_case &c = scipy_cases[row];
        SCOPED_TRACE(name(c));
        const TFilter f = designed(c);
        const digital_cascade d = cascade_of(f);
        std::vector<int> cycles;
        std::vector<double> expected;
        for (const scipy_point &p : points)
            if (p.row == row) cycles.push_back(p.k), expected.push_back(p.db);
        ASSERT_GE(cycles.size(), 8u);
        const c_program::result r = c_program::build_and_run(
            {{"filter.h", filter_header(f, d)}, {"sweep.c", c_program::sweep_program(cycles, scipy_period, 40 * scipy_period)}});
        ASSERT_TRUE(r.built) << r.diagnostics;
        ASSERT_EQ(r.numbers.size(), cycles.size());
        for (std::size_t i = 0; i < cycles.size(); i++) {
            const double hz = cycles[i] * f.samplingfreq / scipy_period;
            const double tolerance = 0.02;   // dB
            EXPECT_NEAR(decibels(r.numbers[i]), expected[i], tolerance) << hz << " Hz";
            EXPECT_NEAR(decibels(digital_magnitude(d, hz)), expected[i], tolerance) << hz << " Hz";
        }
        const band_edges band = design_band(f);
        for (double edge : {band.low, band.high}) EXPECT_NEAR(decibels(digital_magnitude(d, edge)), -3, 0.02) << edge;
    }
}

// The compiled header, in both forms, runs as the drawn filter does, with
// its coefficients to the bit; the drawn filter follows the closed form of
// the prewarped analog design: its magnitude at a table of frequencies and
// at the design's own (a band-pass's edges), a low- or high-pass's impulse
// and step responses too.
TEST(DigitalDesign, CompiledHeaderRunsAsDrawnAndFollowsTheClosedForm) {
    const double at[] = {0.01, 0.3, 0.7, 0.9, 1.0, 1.1, 1.5, 3.0};   // of the design frequency
    for (const digital_case &row : table) {
        SCOPED_TRACE(name(row));
        const TFilter f = designed(row);
        const digital_cascade c = cascade_of(f);
        const int n = samples_for(f);
        const std::vector<double> impulse = digital_impulse(c, n), step = digital_step(c, n);
        const double impulse_peak = largest_magnitude(impulse), step_peak = largest_magnitude(step);

        const std::string header = filter_header(f, c);
        for (const char *form : {"", "-DTARNWICK_FILTER_TDF2"}) {
            SCOPED_TRACE(form);
            const c_program::result r = c_program::build_and_run(
                {{"filter.h", header}, {"driver.c", driver}, {"second.c", second_unit}, {"unused.c", unused_unit}},
                std::string(form) + " -DSAMPLES=" + std::to_string(n));
            ASSERT_TRUE(r.built) << r.diagnostics;
            EXPECT_EQ(r.diagnostics, "");
            const std::size_t coefficients = 1 + 5 * c.count;
            ASSERT_EQ(r.numbers.size(), coefficients + 2 * n + 1);
            EXPECT_TRUE(same_bits(r.numbers[0], c.gain));
            for (unsigned i = 0; i < c.count; i++) {
                const digital_section &s = c.section[i];
                const double expected[] = {s.b0, s.b1, s.b2, s.a1, s.a2};
                for (int k = 0; k < 5; k++) EXPECT_TRUE(same_bits(r.numbers[1 + 5 * i + k], expected[k])) << i << k;
            }
            EXPECT_LE(largest_difference(r.numbers, impulse, coefficients, n), 1e-9 * impulse_peak);
            EXPECT_LE(largest_difference(r.numbers, step, coefficients + n, n), 1e-9 * step_peak);
            EXPECT_EQ(r.numbers.back(), r.numbers[coefficients]);
        }

        const bilinear_reference::reference ref = bilinear_reference::of(f);
        if (f.fclass != Bandpass) {
            const std::vector<long double> closed_impulse = ref.impulse(n), closed_step = ref.step(n);
            EXPECT_LE(largest_difference(impulse, closed_impulse, 0, n), 1e-9 * impulse_peak);
            EXPECT_LE(largest_difference(step, closed_step, 0, n), 1e-9 * step_peak);
        }
        std::vector<double> freqs;
        for (double k : at) freqs.push_back(k * f.frequency);
        const band_edges band = design_band(f);
        freqs.insert(freqs.end(), {band.low, band.high});
        for (double freq : freqs) {
            if (!(freq < f.samplingfreq / 2)) continue;
            const double expected = static_cast<double>(ref.magnitude(freq));
            EXPECT_NEAR(digital_magnitude(c, freq), expected, 1e-9 * std::fmax(expected, 1e-6)) << freq;
        }
    }
}

TEST(DigitalDesign, GainIsOneWhereItShouldBe) {
    for (const digital_case &row : table) {
        SCOPED_TRACE(name(row));
        const TFilter f = designed(row);
        const digital_cascade c = cascade_of(f);
        EXPECT_NEAR(digital_magnitude(c, c.reference_frequency), 1.0, 4e-16);
        if (f.fclass == Lowpass) {
            EXPECT_EQ(c.reference_frequency, 0.0);
        }
        if (f.fclass == Highpass) {
            EXPECT_EQ(c.reference_frequency, f.samplingfreq / 2);
        }
        if (f.fclass != Bandpass) continue;
        // The peak: nothing in the band is higher.
        const double lo = f.frequency - f.bandwidth, hi = f.frequency + f.bandwidth;
        for (int i = 0; i <= 20000; i++) {
            const double x = lo + (hi - lo) * i / 20000;
            if (x > 0 && x < f.samplingfreq / 2) {
                ASSERT_LE(digital_magnitude(c, x), 1 + 1e-12) << x;
            }
        }
    }
}

// A low- or high-pass section's poles are its analog stage's, moved to
// tan(pi fc/fs) f0/fc and mapped by z = (1 + s)/(1 - s); every section's
// zeros sit at z = -1 (low-pass), 1 (high-pass) or both (band-pass), and
// every pole inside the unit circle.
TEST(DigitalDesign, SectionRootsAreTheMappedAnalogRoots) {
    for (const digital_case &row : table) {
        SCOPED_TRACE(name(row));
        const TFilter f = designed(row);
        const digital_cascade c = cascade_of(f);
        const bilinear_reference::reference ref = bilinear_reference::of(f);
        ASSERT_EQ(ref.stages.size(), c.count);
        for (unsigned i = 0; i < c.count; i++) {
            const section_roots r = roots_of(c.section[i]);
            ASSERT_EQ(r.count, c.section[i].order);
            for (int k = 0; k < r.count; k++) EXPECT_LT(std::abs(r.pole[k]), 1.0);
            if (f.fclass != Bandpass) {
                const std::complex<long double> p = ref.pole_of(ref.stages[i]);
                EXPECT_NEAR(r.pole[0].real(), double(p.real()), 1e-12);
                EXPECT_NEAR(std::fabs(r.pole[0].imag()), double(p.imag()), 1e-12);
            }
            if (r.count == 2 && r.pole[0].imag() != 0) {
                EXPECT_EQ(r.pole[1], std::conj(r.pole[0]));
            }
            for (int k = 0; k < r.count; k++) {
                const double expected = f.fclass == Lowpass ? -1 : f.fclass == Highpass ? 1 : k == 0 ? -1 : 1;
                EXPECT_EQ(r.zero[k], std::complex<double>(expected, 0)) << i << " " << k;
            }
        }
    }
}
