/*
 * Checks the digital filter made from an analog design along independent paths. Each test designs
 * a record from a table row, takes its cascade of sections, and compares that with the synthesis's
 * own biquads, with a closed-form reference in long double, or with known properties of gain and
 * roots. The widest test also writes the cascade out as a C header, compiles it with a small
 * driver and reads back the printed numbers. Their order is fixed by the driver and must match the
 * offsets used in that test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "Calcs.h"
#include "Digital_response.h"
#include "Filter_header.h"
#include "bilinear_reference.h"
#include "c_program.h"
#include "digital_support.h"

using namespace engine_test;

namespace {

struct digital_case {
    design d;
    // Kept as a ratio so that rows at 1 Hz and at 1 MHz compare alike; it must exceed 2 for the
    // design frequency to lie below half the sampling frequency.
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

// Samples enough to see the step settle at low ratios, capped where the
// closed-form convolution would get slow.
int samples_for(const TFilter &f) {
    // Eight periods of the design frequency, held between 200 and 2500: a ratio of 48 gives 384
    // samples, 2.5 would give 20 and is raised to 200, 1000 would give 8000 and is cut to 2500.
    return static_cast<int>(std::fmin(2500, std::fmax(200, 8 * f.samplingfreq / f.frequency)));
}

// Prints the gain, five coefficients per section, the impulse response, the step response and one
// value from the second unit, one number per line. The %a format writes a double exactly, which
// the comparison to the bit needs. Including the header twice checks that it guards itself, and
// the second init clears the state the impulse left.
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
// Under flags that turn warnings into errors, a header that draws an unused-function or
// unused-variable warning here would fail the build.
const char *const unused_unit = "#include \"filter.h\"\nint unused_unit;\n";

// Compares n values of a, starting at from, with the first n of b. The offset lets one response be
// picked out of the driver's long list.
template <typename A, typename B>
double largest_difference(const A &a, const B &b, std::size_t from, std::size_t n) {
    double d = 0;
    // Where one side is long double the subtraction is done in that type, and only the difference
    // is narrowed.
    for (std::size_t i = 0; i < n; i++) d = std::fmax(d, std::fabs(double(a[from + i] - b[i])));
    return d;
}

template <typename A>
double largest_magnitude(const A &a) {
    double m = 0;
    for (const auto &v : a) m = std::fmax(m, std::fabs(double(v)));
    return m;
}

}  // namespace

// The digital pairs are the Discrete synthesis's biquads, to the bit.
TEST(DigitalDesign, PairsAreTheSynthesisBiquads) {
    for (const digital_case &row : table) {
        SCOPED_TRACE(name(row));
        TFilter f = designed(row);
        // Taken before bilinear() runs below, so the cascade cannot depend on anything that call
        // leaves in the record.
        const digital_cascade c = cascade_of(f);
        captured([&] { EXPECT_EQ(f.bilinear(), ""); });
        // With five poles a low-pass has 5 / 2 = 2 pairs and one first-order section, three in
        // all; a band-pass has pairs only.
        ASSERT_EQ(c.count, f.poles / 2 + (f.poles % 2 && f.fclass != Bandpass ? 1 : 0));
        for (unsigned i = 0; i < f.poles / 2; i++) {
            const iir &b = f.st[i].iir1;
            const digital_section &s = c.section[i];
            EXPECT_EQ(s.order, 2);
            for (auto [mine, theirs] : {std::pair{s.a0, b.a0}, {s.a1, b.a1}, {s.a2, b.a2}, {s.b0, b.b0},
                                        {s.b1, b.b1}, {s.b2, b.b2}})
                EXPECT_TRUE(same_bits(mine, theirs)) << i << ": " << mine << " " << theirs;
        }
    }
}

// The compiled header, in both forms, against the closed form of the
// analog design; the drawn magnitude against the same at a table of
// frequencies.
TEST(DigitalDesign, CompiledHeaderFollowsTheClosedForm) {
    const double at[] = {0.01, 0.3, 0.7, 0.9, 1.0, 1.1, 1.5, 3.0};   // of the design frequency
    for (const digital_case &row : table) {
        SCOPED_TRACE(name(row));
        const TFilter f = designed(row);
        const digital_cascade c = cascade_of(f);
        const bilinear_reference::reference ref = bilinear_reference::of(f);
        const int n = samples_for(f);
        const std::vector<long double> impulse = ref.impulse(n), step = ref.step(n);
        const double impulse_peak = largest_magnitude(impulse), step_peak = largest_magnitude(step);

        const std::string header = filter_header(f, c);
        // The same header is built twice, without and with the macro that selects its other form;
        // both must meet the same expectations.
        for (const char *form : {"", "-DTARNWICK_FILTER_TDF2"}) {
            SCOPED_TRACE(form);
            const c_program::result r = c_program::build_and_run(
                {{"filter.h", header}, {"driver.c", driver}, {"second.c", second_unit}, {"unused.c", unused_unit}},
                std::string(form) + " -DSAMPLES=" + std::to_string(n));
            ASSERT_TRUE(r.built) << r.diagnostics;
            EXPECT_EQ(r.diagnostics, "");
            // Where the impulse response starts in the output. With three sections and 384 samples
            // it starts at 16, the step at 400, and the second unit's value is number 784, the
            // last of 785.
            const std::size_t coefficients = 1 + 5 * c.count;
            ASSERT_EQ(r.numbers.size(), coefficients + 2 * n + 1);
            EXPECT_TRUE(same_bits(r.numbers[0], c.gain));
            for (unsigned i = 0; i < c.count; i++) {
                const digital_section &s = c.section[i];
                const double expected[] = {s.b0, s.b1, s.b2, s.a1, s.a2};
                for (int k = 0; k < 5; k++) EXPECT_TRUE(same_bits(r.numbers[1 + 5 * i + k], expected[k])) << i << k;
            }
            // The bound scales with the response's own peak, since a narrow or strongly
            // oversampled filter has a very small impulse response.
            EXPECT_LE(largest_difference(r.numbers, impulse, coefficients, n), 1e-9 * impulse_peak);
            EXPECT_LE(largest_difference(r.numbers, step, coefficients + n, n), 1e-9 * step_peak);
            // The second unit feeds 1.0 to a freshly initialised filter, just as the impulse run
            // does for its first sample, so the two values must be equal.
            EXPECT_EQ(r.numbers.back(), r.numbers[coefficients]);
        }
        // The library's own simulation is held to the same closed form, without the header or a
        // compiler in between.
        EXPECT_LE(largest_difference(digital_impulse(c, n), impulse, 0, n), 1e-9 * impulse_peak);
        EXPECT_LE(largest_difference(digital_step(c, n), step, 0, n), 1e-9 * step_peak);

        for (double k : at) {
            const double freq = k * f.frequency;
            // At a ratio of 2.5 half the sampling frequency is 1.25 times the design frequency, so
            // 1.5 and 3.0 are skipped there.
            if (!(freq < f.samplingfreq / 2)) continue;
            const double expected = static_cast<double>(ref.magnitude(freq));
            // Relative to the expected value down to 1e-6; below that the bound stays at 1e-15, so
            // that deep in the stop band rounding alone does not fail the row.
            EXPECT_NEAR(digital_magnitude(c, freq), expected, 1e-9 * std::fmax(expected, 1e-6)) << freq;
        }
    }
}

// The gain is normalised at one reference frequency: zero for a low-pass, half the sampling
// frequency for a high-pass, the peak for a band-pass.
TEST(DigitalDesign, GainIsOneWhereItShouldBe) {
    for (const digital_case &row : table) {
        SCOPED_TRACE(name(row));
        const TFilter f = designed(row);
        const digital_cascade c = cascade_of(f);
        // Leaves room for one step of a double above 1 or three below it.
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
        // For 1000 Hz with a bandwidth of 200 the scan runs from 800 to 1200 Hz in steps of 0.02
        // Hz.
        for (int i = 0; i <= 20000; i++) {
            const double x = lo + (hi - lo) * i / 20000;
            if (x > 0 && x < f.samplingfreq / 2) {
                // Stops at the first point that is too high, instead of reporting thousands of
                // neighbours.
                ASSERT_LE(digital_magnitude(c, x), 1 + 1e-12) << x;
            }
        }
    }
}

// The analog stages sit where the prototype is -3.000 dB (0.08 % above the
// design frequency for a Butterworth), and prewarping each section at its
// own frequency magnifies that offset at low sampling ratios (-2.966 dB for
// a third order at 2.5 times): from ten times on, every odd design tried is
// -3 dB within 0.01 dB at its frequency.
TEST(DigitalDesign, OddDesignIsThreeDecibelsDownAtItsFrequency) {
    const digital_case odd[] = {
        {{Lowpass, Butterworth, 3, 1000}, 10},   {{Lowpass, Butterworth, 5, 1000}, 48},
        {{Lowpass, Butterworth, 9, 1e6}, 1000},  {{Highpass, Butterworth, 3, 1}, 10},
        {{Highpass, Butterworth, 7, 1000}, 48},  {{Lowpass, Bessel, 5, 1000}, 1000},
        {{Lowpass, Chebyshev, 3, 1000, 0, 1}, 1000}, {{Highpass, Bessel, 3, 1000}, 1000},
    };
    for (const digital_case &row : odd) {
        SCOPED_TRACE(name(row));
        const TFilter f = designed(row);
        const digital_cascade c = cascade_of(f);
        // The first-order section comes last, after the pairs. This also confirms that the row
        // really is an odd design.
        ASSERT_EQ(c.section[c.count - 1].order, 1);
        EXPECT_NEAR(20 * std::log10(digital_magnitude(c, f.frequency)), -3.0, 0.01);
    }
}

// Each section's poles are the analog stage's, mapped by z = (1 + s)/(1 - s);
// its zeros sit at z = -1 (low-pass), 1 (high-pass) or both (band-pass).
TEST(DigitalDesign, SectionRootsAreTheMappedAnalogRoots) {
    for (const digital_case &row : table) {
        SCOPED_TRACE(name(row));
        const TFilter f = designed(row);
        const digital_cascade c = cascade_of(f);
        const bilinear_reference::reference ref = bilinear_reference::of(f);
        // Sections and reference stages are matched by index below, which relies on both listing
        // the pairs in record order and the first-order stage last.
        ASSERT_EQ(ref.stages.size(), c.count);
        for (unsigned i = 0; i < c.count; i++) {
            const section_roots r = roots_of(c.section[i]);
            const std::complex<long double> p = bilinear_reference::reference::pole_of(ref.stages[i]);
            ASSERT_EQ(r.count, c.section[i].order);
            EXPECT_NEAR(r.pole[0].real(), double(p.real()), 1e-12);
            // pole_of gives the pole with the positive imaginary part, while either of the pair
            // may come first here, so the sign is dropped. For a real pole both sides are zero.
            EXPECT_NEAR(std::fabs(r.pole[0].imag()), double(p.imag()), 1e-12);
            if (r.count == 2) {
                EXPECT_EQ(r.pole[1], std::conj(r.pole[0]));
            }
            for (int k = 0; k < r.count; k++) {
                // A band-pass section has one zero at each end, and the order is part of the
                // check: -1 first, then 1.
                const double expected = f.fclass == Lowpass ? -1 : f.fclass == Highpass ? 1 : k == 0 ? -1 : 1;
                // Compared without a tolerance, unlike the poles: the zeros must come out as
                // exactly 1 or -1 with no imaginary part.
                EXPECT_EQ(r.zero[k], std::complex<double>(expected, 0)) << i << " " << k;
            }
        }
    }
}
