/*
 * Checks the bilinear transform of a record's stages into digital sections: the coefficients, the
 * text echoed on standard output, the difference equations in "./out.c" and the refusals. Apart
 * from the last test, each builds a record with design(), runs bilinear() with its output
 * captured, and then looks at the sections, the text or the file. The usual stage is 1 kHz sampled
 * at 8 kHz, so the prewarped frequency tan(pi/8) = 0.414214 lies behind most of the expected
 * numbers. "./out.c" is shared, so a test reads it right after the run that concerns it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/Calcs.h"
#include "../realisation_support.h"
#include "digital/Bilinear_sections.h"
#include "io/Constants.h"

namespace {

using namespace realisation;


TFilter design(filter_class fc, unsigned poles, std::initializer_list<std::pair<double, double>> stages,
               double fs = 8000) {
    return stages_record(fc, poles, stages, -T1k, fs);
}

// The first digit of a name is the stage, the second the delay. The a terms are subtracted because
// the denominator is 1 + a1 z^-1 + a2 z^-2.
const char *const line0 = "y0 = -a01*y0[1] - a02*y0[2] + b00*x0[0] + b01*x0[1] + b02*x0[2];\n";
const char *const line1 = "y1 = -a11*y1[1] - a12*y1[2] + b10*x1[0] + b11*x1[1] + b12*x1[2];\n";

}  // namespace

// With W = 0.414214, a0 = 1 + 1/(q W) + 1/W^2, for the low-pass 1 + 3.41421 + 5.82843 = 10.2426.
// The other coefficients are already divided by it: b0 is 1/a0 = 0.0976311 for the low-pass and
// (1/W^2)/a0 = 0.569036 for the high-pass. The gain line is the gain at 0 Hz, hence 0 where the b
// coefficients cancel.
TEST(Discrete, CoefficientsAtEightKilohertz) {
    struct {
        filter_class fc;
        double q;
        const char *a0, *a1, *a2, *b0, *b1, *b2, *gain_line;
    } cases[] = {
        {Lowpass, 0.7071068, "10.2426", "-0.942809", "0.333333", "0.0976311", "0.195262",
         "0.0976311", "-->1\n"},
        {Highpass, 0.7071068, "10.2426", "-0.942809", "0.333333", "0.569036", "-1.13807",
         "0.569036", "-->0\n"},
        {Bandpass, 5.0, "7.31127", "-1.32082", "0.867918", "0.136775", "0", "-0.136775",
         "-->0\n"},
    };
    for (const auto &c : cases) {
        TFilter f = design(c.fc, 2, {{T1k, c.q}});
        std::string out = captured([&] { EXPECT_EQ(f.bilinear().message(), ""); });
        const iir &s = f.st[0].iir1;
        SCOPED_TRACE(testing::Message() << c.fc);
        EXPECT_EQ(g(s.a0), c.a0);
        EXPECT_EQ(g(s.a1), c.a1);
        EXPECT_EQ(g(s.a2), c.a2);
        EXPECT_EQ(g(s.b0), c.b0);
        EXPECT_EQ(g(s.b1), c.b1);
        EXPECT_EQ(g(s.b2), c.b2);
        EXPECT_NE(out.find(c.gain_line), std::string::npos) << out;
    }
}

// The band-pass peak, at the prewarped centre, is Omega q.
TEST(Discrete, BandPassPeakGain) {
    // The band-pass numerator is (1 - z^-2)/a0, not scaled to unity gain, so the peak here is
    // 0.414214 * 5 = 2.07107.
    TFilter f = design(Bandpass, 2, {{T1k, 5.0}});
    captured([&] { EXPECT_FALSE(f.bilinear()); });
    const iir &s = f.st[0].iir1;
    std::complex<double> z = std::polar(1.0, two_pi * 1000 / 8000);
    std::complex<double> zi = 1.0 / z;
    std::complex<double> h =
        (s.b0 + s.b1 * zi + s.b2 * zi * zi) / (1.0 + s.a1 * zi + s.a2 * zi * zi);
    EXPECT_EQ(g(std::abs(h)), "2.07107");
}

// Compares the whole text, so a change of spacing, order or number of digits fails here. omega is
// 2 pi 1000 / 8000, and omega_ac is the tangent of half of it.
TEST(Discrete, LowPassEcho) {
    TFilter f = design(Lowpass, 2, {{T1k, 0.7071068}});
    EXPECT_EQ(captured([&] { EXPECT_FALSE(f.bilinear()); }),
              "\nStage 0\nomega =0.785398\nomega_ac =0.414214\n\na0 =10.2426\n"
              "(0.0976311+(z^-1)*0.195262+(z^-2)*0.0976311)/(1+(z^-1)*-0.942809+(z^-2)*0.333333)\n"
              "-->1\n"
              "[a0 = 1.0, a1 =-0.942809, a2 =0.333333; b0 =0.0976311, b1 =0.195262, b2 =0.0976311]\n");
}

// A stage with a notch is transformed whole, its zeros with its poles: the
// section at z = e^(j theta) is the analog stage at s = j k tan(theta/2),
// k = w0 / tan(w0 / (2 fs)) (T/Tz of the stage kept), its zeros on the unit
// circle, and the gain line shows the stage's own gain at 0 Hz.
TEST(Discrete, NotchStageIsTransformedWhole) {
    struct {
        filter_class fc;
        double q, fz;
        const char *omega_z_line, *gain_line;
    } cases[] = {
        {Lowpass, 2.0, 2000, "omega_z_ac =0.828427\n", "-->1\n"},
        {Highpass, 3.0, 500, "omega_z_ac =0.207107\n", "-->0.25\n"},
        {Bandstop, 5.0, 1000, "omega_z_ac =0.414214\n", "-->1\n"},
    };
    // The notch is scaled by the stage's own prewarping factor instead of being prewarped by
    // itself: fz = 2000 gives 0.414214 * 2 = 0.828427, where tan(pi/4) would give 1. The digital
    // notch therefore falls near 1760 Hz. For the high-pass the gain at 0 Hz is (500/1000)^2 =
    // 0.25.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fc);
        TFilter f = design(c.fc, 2, {{T1k, c.q}});
        const double Tz = 1 / (two_pi * c.fz);
        f.st[0].Tz = Tz;
        std::string out = captured([&] { EXPECT_EQ(f.bilinear().message(), ""); });
        EXPECT_NE(out.find(std::string("omega_ac =0.414214\n") + c.omega_z_line + "\na0 ="), std::string::npos) << out;
        EXPECT_NE(out.find(c.gain_line), std::string::npos) << out;
        EXPECT_EQ(read("./out.c"), line0);
        const iir &s = f.st[0].iir1;
        const double k = 1 / (T1k * std::tan(0.5 / (8000 * T1k)));
        // The analog zero is at s = j/Tz, so k tan(theta/2) = 1/Tz gives the third angle. The
        // response is 0 there, which is why the difference is bounded absolutely and not relative
        // to the response.
        for (double theta : {0.1, 0.7, 2 * std::atan(1 / (k * Tz)), 2.5}) {   // the third at the notch
            const std::complex<double> zi = std::polar(1.0, -theta), sa(0, k * std::tan(theta / 2));
            const std::complex<double> digital = (s.b0 + s.b1 * zi + s.b2 * zi * zi) / (1.0 + s.a1 * zi + s.a2 * zi * zi);
            // The high-pass factor (T/Tz)^2 brings the gain far above the notch to 1; the other
            // classes have unity gain at 0 Hz without it.
            const std::complex<double> analog = (1.0 + sa * sa * Tz * Tz) / (1.0 + sa * T1k / c.q + sa * sa * T1k * T1k) *
                                                (c.fc == Highpass ? T1k * T1k / (Tz * Tz) : 1.0);
            EXPECT_LT(std::abs(digital - analog), 1e-12) << theta;
        }
    }
}

// At fs/4 the tangent is tan(pi/4) = 1, so the numerator of a1, 2 (1 - 1/W^2), vanishes except for
// rounding.
TEST(Discrete, QuarterSamplingFrequencyPrewarpsToOne) {
    TFilter f = design(Lowpass, 2, {{1 / (two_pi * 2000), 0.7071068}});
    std::string out = captured([&] { EXPECT_FALSE(f.bilinear()); });
    EXPECT_NE(out.find("omega_ac =1\n"), std::string::npos) << out;
    EXPECT_NEAR(f.st[0].iir1.a1, 0.0, 1e-15);
}

// Far below the sampling frequency 1 + a1 + a2 cancels to 0; the gain line
// still shows the unity gain of the low-pass.
TEST(Discrete, GainLineOfAStageFarBelowTheSamplingFrequency) {
    // A 1 Hz stage at fs = 1e20 has 1/W^2 near 1e39, which swamps the other terms of a0: a1 rounds
    // to -2 and a2 to 1, so a gain computed from the rounded coefficients would be 0/0.
    TFilter f = design(Lowpass, 2, {{1 / two_pi, 0.7071068}}, 1e20);
    std::string out = captured([&] { EXPECT_FALSE(f.bilinear()); });
    EXPECT_NE(out.find("\n-->1\n"), std::string::npos) << out;
}

// One statement per second-order stage; each realisation starts the file
// afresh, and the first-order stage gets none.
TEST(Discrete, DifferenceEquations) {
    TFilter two = design(Lowpass, 4, {{T1k, 0.5412}, {T1k, 1.3066}});
    captured([&] { EXPECT_FALSE(two.bilinear()); });
    EXPECT_EQ(read("./out.c"), std::string(line0) + line1);
    // This run follows a two-line file on purpose: a leftover line1 would show that the file was
    // appended to. Three poles make one pair and a single pole, which st[1] holds.
    TFilter three = design(Highpass, 3, {{T1k, 1.0}});
    three.st[1].T = -T1k;
    captured([&] { EXPECT_FALSE(three.bilinear()); });
    EXPECT_EQ(read("./out.c"), line0);
}

TEST(Discrete, UnknownClassLeavesTheSectionButWritesItsLine) {
    TFilter f = design(static_cast<filter_class>(5), 2, {{T1k, 1.0}});
    // A value set beforehand shows that the section is left untouched. The line in "./out.c" is
    // still expected, since it holds coefficient names and no values.
    f.st[0].iir1.a1 = 0.25;
    std::string out = captured([&] { EXPECT_FALSE(f.bilinear()); });
    EXPECT_NE(out.find("omega_ac =0.414214\n\n\nUnknown filter type.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("a0 ="), std::string::npos);
    EXPECT_EQ(f.st[0].iir1.b0, 1.0);
    EXPECT_EQ(f.st[0].iir1.a1, 0.25);
    EXPECT_EQ(read("./out.c"), line0);
}

// A stage at or above half the sampling frequency stops the realisation: a
// refused first stage leaves an earlier "./out.c" alone, a refused later one
// keeps the lines of the stages before it.
TEST(Discrete, StageAtOrAboveHalfTheSamplingFrequencyStops) {
    const double fc = 1 / (T1k * two_pi);
    // The first row sits exactly on the limit, which is refused too. NaN compares false with
    // everything, so a plain test for fc >= fs / 2 would let it through.
    struct {
        double fs;
        const char *message;
    } refused[] = {
        {2 * fc,
         "That doesn't make sense! Cut-off must be less than sampling freq / 2.\n"
         "Here fc = 1000 and fs = 2000\n"},
        {0,
         "That doesn't make sense! Cut-off must be less than sampling freq / 2.\n"
         "Here fc = 1000 and fs = 0\n"},
        {std::nan(""),
         "That doesn't make sense! Cut-off must be less than sampling freq / 2.\n"
         "Here fc = 1000 and fs = nan\n"},
    };
    for (const auto &c : refused) {
        write("./out.c", "earlier\n");
        TFilter f = design(Lowpass, 2, {{T1k, 1.0}}, c.fs);
        std::string refusal;
        std::string out = captured([&] { refusal = f.bilinear().message(); });
        EXPECT_EQ(refusal, c.message);
        EXPECT_EQ(out, "");   // the design command says it
        EXPECT_EQ(read("./out.c"), "earlier\n");
    }

    // The second stage, at 5000 Hz, is above the 4000 Hz limit, while the first is valid and has
    // been echoed and written by the time the refusal comes.
    TFilter f = design(Lowpass, 4, {{T1k, 0.5412}, {1 / (two_pi * 5000), 1.3066}});
    std::string refusal;
    std::string out = captured([&] { refusal = f.bilinear().message(); });
    EXPECT_EQ(refusal,
              "That doesn't make sense! Cut-off must be less than sampling freq / 2.\n"
              "Here fc = 5000 and fs = 8000\n");
    EXPECT_EQ(out.substr(0, 9), "\nStage 0\n");
    EXPECT_EQ(read("./out.c"), line0);
}

// This is 2 pi f / fs in radians per sample, without prewarping: pi/4 at an eighth of the sampling
// frequency and pi at half of it.
TEST(Discrete, NormaliseIsTheAngularFrequencyOverTheSamplingRate) {
    EXPECT_DOUBLE_EQ(normalise(1000, 8000), 0.7853981633974483);
    EXPECT_DOUBLE_EQ(normalise(4000, 8000), 3.141592653589793);
}
