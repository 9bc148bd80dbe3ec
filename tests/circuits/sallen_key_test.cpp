/*
 * Exercises the synthesis of Sallen and Key stages and the E6 rounding function Fn_e6, which
 * prints a line as it works. The tests move from that function to single stages, then to whole
 * records whose run writes ./Circuit.txt and echoes to the console, and end with a random sweep
 * through the circuit relations. Expected console text includes the rounding lines where synthesis
 * prints them, so a change in when a capacitor is rounded can fail a report test. The report file
 * is shared between tests, and each reads it straight after its own run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "engine/Calcs.h"
#include "../realisation_support.h"
#include "circuits/Preferred_values.h"

namespace {

using namespace realisation;

// Owns the record a test synthesises. The lag's T defaults to a negative value, while the resistor
// made from it must still be positive.
struct design {
    TFilter f;
    design(filter_class fc, unsigned poles, std::initializer_list<std::pair<double, double>> stages,
           double lag_T = -T1k)
        : f(stages_record(fc, poles, stages, lag_T)) {}
};

}  // namespace

// The exponent is the power of ten at or above the value, which puts the mantissa in (0.1, 1]:
// 4.79e-9 is 0.479 * 1e-8, and 1e-8 itself is 1 * 1e-8. The pair 5.65e-7 and 5.66e-7 straddles the
// decision point sqrt(4.7 * 6.8) = 5.653.
TEST(FnE6, RoundsAndPrintsItsMantissaLine) {
    struct {
        double c;
        double expected;
        const char *line;
    } cases[] = {
        // The member's own decimal, not its single-precision neighbour 4.699999809e-9.
        {4.79e-9, 4.7e-9, "mantissa = 0.479 exponent = 1e-08\n"},
        {1e-8, 1e-8, "mantissa = 1 exponent = 1e-08\n"},
        {1.2e-9, 1e-9, "mantissa = 0.12 exponent = 1e-08\n"},
        {5.65e-7, 4.7e-7, "mantissa = 0.565 exponent = 1e-06\n"},
        {5.66e-7, 6.8e-7, "mantissa = 0.566 exponent = 1e-06\n"},
        {2.3e-9, 2.2e-9, "mantissa = 0.23 exponent = 1e-08\n"},
        {9e-12, 1e-11, "mantissa = 0.9 exponent = 1e-11\n"},
        // Above one farad the mantissa stays in (0.1, 1].
        {4.79, 4.7, "mantissa = 0.479 exponent = 10\n"},
    };
    for (const auto &c : cases) {
        double got = 0;
        std::string out = captured([&] { got = Fn_e6(c.c); });
        EXPECT_EQ(out, c.line) << c.c;
        EXPECT_EQ(got, c.expected) << c.c;
    }
}

// Fn_e6 answers 0 for these inputs, unlike nearest, which gives 1.0 for zero and negatives and
// passes NaN and infinity through. The two are therefore not interchangeable where bad input can
// arrive.
TEST(FnE6, NoPositiveNumberGivesZeroAndTheErrorLine) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double c : {0.0, -4.7e-9, std::nan(""), inf}) {
        double got = 1;
        std::string out = captured([&] { got = Fn_e6(c); });
        EXPECT_EQ(got, 0.0) << c;
        EXPECT_NE(out.find("i Error!\n"), std::string::npos) << c;
    }
}

// Apart from single-precision error near a decision point, both roundings
// agree.
TEST(FnE6, AgreesWithNearestAwayFromDecisionPoints) {
    std::ostringstream failures;
    captured([&] {
        for (int i = 0; i < 2000; i++) {
            // 2000 values evenly spaced in the logarithm, about 1 % apart, from 1e-12 to just
            // under 1e-3.
            double c = std::pow(10.0, -12.0 + 9.0 * i / 2000.0);
            double a = Fn_e6(c), b = nearest(c, _e6);
            // Written as a negated "less than" so that a NaN ratio counts as a failure. Adjacent
            // E6 members differ by more than 40 %, so the tolerance cannot hide a different
            // choice.
            if (!(std::fabs(a / b - 1) < 1e-6)) failures << c << ": " << a << " " << b << "\n";
        }
    });
    EXPECT_EQ(failures.str(), "");
}

// The band-pass rows differ only in gain, which is 3 - 1/q: 2.8 for q = 5 and 1 for q = 0.5. The
// low-pass row satisfies C1 (R1 + R2) = T / q: 6.8e-9 * 23405.1 = 1.59155e-4.
TEST(SallenKeyStage, WorkedExamples) {
    struct {
        filter_class fc;
        double q;
        const char *gain, *R1, *R2, *R3, *C1, *C2;
    } cases[] = {
        {Lowpass, 1.0, "1", "19298.2", "4106.92", nullptr, "6.8e-09", "4.7e-08"},
        {Highpass, 0.7071068, "1", "47889.2", "23944.6", nullptr, "4.7e-09", "4.7e-09"},
        {Bandpass, 5.0, "2.8", "10610.3", "21220.7", "10610.3", "1.5e-08", "1.5e-08"},
        {Bandpass, 0.5, "1", "10610.3", "21220.7", "10610.3", "1.5e-08", "1.5e-08"},
    };
    for (const auto &c : cases) {
        stage s;
        s.T = T1k;
        s.q = c.q;
        // A unity starting gain; the band-pass synthesis replaces it when q asks for more.
        s.gain = 1.0;
        captured([&] {
            if (c.fc == Lowpass) s.synthesise_SK_low();
            if (c.fc == Highpass) s.synthesise_SK_high();
            if (c.fc == Bandpass) s.synthesise_SK_band();
        });
        SCOPED_TRACE(testing::Message() << c.fc << " q=" << c.q);
        EXPECT_EQ(g(s.gain), c.gain);
        EXPECT_EQ(g(s.R1), c.R1);
        EXPECT_EQ(g(s.R2), c.R2);
        if (c.R3) {
            EXPECT_EQ(g(s.R3), c.R3);
        }
        EXPECT_EQ(g(s.C1), c.C1);
        EXPECT_EQ(g(s.C2), c.C2);
    }
}

// The unity-gain loop stops at the first ratio C2/C1 = 2 * 1.5625^(n-1) of
// at least 5 q^2, before rounding.
TEST(SallenKeyStage, LowPassRatioBeforeRounding) {
    // For q = 1 the limit is 5, so the loop passes 2, 3.125 and 4.883 and stops at 7.629. For q =
    // 0.7071 the limit is 2.5 and the second step, 3.125, is enough.
    struct {
        double q, ratio;
    } cases[] = {{0.7071068, 3.125}, {1.0, 7.62939453125}};
    for (const auto &c : cases) {
        stage s;
        s.T = 1.0;  // far from any decision point: 0.65 / 1.4 of a decade
        s.q = c.q;
        s.gain = 1.0;
        s.synthesise_SK_low();
        // Dividing one capacitor by the root of the ratio and multiplying the other by it sets
        // C2/C1 while their product stays at (1e-4)^2. For q = 1, 3.62e-5 and 2.76e-4 round to
        // 3.3e-5 and 3.3e-4.
        double d = std::sqrt(c.ratio);
        EXPECT_EQ(s.C1, nearest(1e-4 / d, _e6)) << c.q;
        EXPECT_EQ(s.C2, nearest(1e-4 * d, _e6)) << c.q;
    }
}

// Rounding 9.064e-9 and 1.813e-8 gives 1e-8 and 1.5e-8, a ratio below
// 4 q^2: no real resistor pair fits those, so the ratio grows once more.
TEST(SallenKeyStage, LowPassRoundedPairWithoutRealSolutionWidensTheRatio) {
    stage s;
    // With q = 0.62 the limit 5 q^2 = 1.922 is met by the first ratio, 2, but the rounded ratio
    // 1.5 is below 4 q^2 = 1.5376. The next step, 3.125, rounds to 6.8e-9 and 2.2e-8, a ratio of
    // 3.24.
    s.T = 1.2818e-4;
    s.q = 0.62;
    s.gain = 1.0;
    s.synthesise_SK_low();
    ASSERT_TRUE(std::isfinite(s.R1) && std::isfinite(s.R2));
    // R1 and R2 have a known sum T / (q C1) and product T^2 / (C1 C2), so they are the roots of a
    // quadratic. Its discriminant is negative when C2/C1 is below 4 q^2, and the resistors would
    // then be NaN.
    EXPECT_GE(s.C2 / s.C1, 4 * s.q * s.q);
    EXPECT_TRUE(close(s.R1 * s.R2 * s.C1 * s.C2, s.T * s.T));
    EXPECT_TRUE(close(s.C1 * (s.R1 + s.R2), s.T / s.q));
}

// The widening loop compares against q, and no comparison with NaN succeeds, so it needs a way out
// that does not depend on reaching the limit.
TEST(SallenKeyStage, EndsForNonNumericQ) {
    stage s;
    s.T = T1k;
    s.q = std::nan("");
    s.gain = 1.0;
    s.synthesise_SK_low();
    EXPECT_TRUE(std::isnan(s.R1));
}

TEST(SallenKeySynthesis, ThirdOrderLowPassReportAndEcho) {
    // Order 3 is one second-order stage plus the lag, so both block formats appear in the report
    // and the echo.
    design d(Lowpass, 3, {{T1k, 1.0}});
    std::string out = captured([&] { EXPECT_EQ(d.f.Synth_SallKey().message(), ""); });
    EXPECT_EQ(read("./Circuit.txt"),
              "Order = 3\nLowpass\nStage = 0\nSallen and Key\nGain = 1\n"
              "R1 = 19298.2\nR2 = 4106.92\nC1 = 6.8e-09\nC2 = 4.7e-08\n"
              "First order stage:\nR1 = 10610.3\nC1 = 1.5e-08");
    EXPECT_EQ(out,
              "\n*************************************\nSecond order stage: Sallen and Key\n"
              "Stage 1\nGain = 1\nR1: 19298.2, R2: 4106.92\nC1: 6.8e-09, C2: 4.7e-08\n"
              "\n*************************************\nFirst order stage:\n"
              "R1: 10610.3\nC1: 1.5e-08\n*************************************\n");
    EXPECT_EQ(d.f.st[0].fclass, Lowpass);
    EXPECT_EQ(d.f.st[1].T, -T1k);  // the lag's sign stays
}

// A second run replaces the first report; an even order ends with a newline;
// the high-pass mantissa line comes before the stage header.
TEST(SallenKeySynthesis, SecondOrderHighPassAfterAnotherDesign) {
    // The first report is longer than the second, so any text left over from it would show in the
    // comparison.
    design first(Lowpass, 3, {{T1k, 1.0}});
    captured([&] { EXPECT_FALSE(first.f.Synth_SallKey()); });
    design d(Highpass, 2, {{T1k, 0.7071068}});
    std::string out = captured([&] { EXPECT_FALSE(d.f.Synth_SallKey()); });
    EXPECT_EQ(read("./Circuit.txt"),
              "Order = 2\nHighpass\nStage = 0\nSallen and Key\nGain = 1\n"
              "R1 = 47889.2\nR2 = 23944.6\nC1 = 4.7e-09\nC2 = 4.7e-09\n");
    // The value 4.78892e-9 is rounded once for both equal capacitors, hence a single mantissa
    // line.
    EXPECT_EQ(out,
              "mantissa = 0.478892 exponent = 1e-08\n"
              "\n*************************************\nSecond order stage: Sallen and Key\n"
              "Stage 1\nGain = 1\nR1: 47889.2, R2: 23944.6\nC1: 4.7e-09, C2: 4.7e-09\n"
              "*************************************\n");
}

TEST(SallenKeySynthesis, BandPassStagesCountFromZeroInTheReport) {
    // The two stages differ only in q. The first needs a gain of 2.8 = 1 + 18000 / 10000 and so
    // gets Ra and Rb; the second works at unity gain and has no such lines.
    design d(Bandpass, 4, {{T1k, 5.0}, {T1k, 0.5}});
    std::string out = captured([&] { EXPECT_FALSE(d.f.Synth_SallKey()); });
    EXPECT_EQ(read("./Circuit.txt"),
              "Order = 4\n"
              "Bandpass\nStage = 0\nSallen and Key\nGain = 2.8\n"
              "R1 = 10610.3\nR2 = 21220.7\nR3 = 10610.3\nC1 = 1.5e-08\nC2 = 1.5e-08\n"
              "Ra = 10000\nRb = 18000\n"  // the amplifier's gain pair; a follower has none
              "Bandpass\nStage = 1\nSallen and Key\nGain = 1\n"
              "R1 = 10610.3\nR2 = 21220.7\nR3 = 10610.3\nC1 = 1.5e-08\nC2 = 1.5e-08\n");
    EXPECT_NE(out.find("Stage 2\nGain = 1\nR1: 10610.3, R2: 21220.7, R3: 10610.3\n"
                       "C1: 1.5e-08, C2: 1.5e-08\n"),
              std::string::npos);
}

TEST(SallenKeySynthesis, FirstOrderAlone) {
    // No second-order stage exists, so the report goes from the order line straight to the lag and
    // does not name the class.
    design d(Highpass, 1, {});
    std::string out = captured([&] { EXPECT_FALSE(d.f.Synth_SallKey()); });
    EXPECT_EQ(read("./Circuit.txt"), "Order = 1\nFirst order stage:\nR1 = 10610.3\nC1 = 1.5e-08");
    EXPECT_EQ(out,
              "\n*************************************\nFirst order stage:\n"
              "R1: 10610.3\nC1: 1.5e-08\n*************************************\n");
}

// The refusal keeps the blocks already written and skips the closing separator.
TEST(SallenKeySynthesis, OddBandPassStopsAfterTheSecondOrderStages) {
    // The refusal comes only when the leftover pole is reached, so the complete first stage is
    // already on disk. A caller must look at the returned message and not judge success by the
    // file's contents.
    design d(Bandpass, 3, {{T1k, 5.0}});
    std::string refusal;
    std::string out = captured([&] { refusal = d.f.Synth_SallKey().message(); });
    EXPECT_EQ(refusal, "Impossible! order of bandpass filter cannot be odd.\n");
    EXPECT_EQ(read("./Circuit.txt"),
              "Order = 3\nBandpass\nStage = 0\nSallen and Key\nGain = 2.8\n"
              "R1 = 10610.3\nR2 = 21220.7\nR3 = 10610.3\nC1 = 1.5e-08\nC2 = 1.5e-08\n"
              "Ra = 10000\nRb = 18000\n");
    const std::string tail = "C1: 1.5e-08, C2: 1.5e-08\n";   // the design command says the refusal
    // Has to stop the test when it fails: the unsigned subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(SallenKeySynthesisDeathTest, UnknownClassEndsTheProcess) {
    design d(static_cast<filter_class>(7), 2, {{T1k, 1.0}});
    EXPECT_EXIT(d.f.Synth_SallKey(), testing::ExitedWithCode(255), "");
}

// Every realised stage meets its own T and q through the circuit relations,
// with E6 capacitors and finite positive values.
TEST(SallenKeyStage, EveryStageMeetsItsTAndQ) {
    std::mt19937 rng(20240613);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::ostringstream failures;
    captured([&] {
        for (int n = 0; n < 3000; n++) {
            // q starts at 0.5 because the band-pass gain 3 - 1/q would fall below 1 under it, less
            // than a follower gives.
            double q = 0.5 * std::pow(40.0, u(rng));
            double T = 1 / (6.283185307179586 * std::pow(10.0, 6.0 * u(rng)));
            for (filter_class fc : {Lowpass, Highpass, Bandpass}) {
                stage s;
                s.T = T;
                s.q = q;
                s.gain = 1.0;
                // Gives R3 a known positive value, since the check over all five parts below also
                // covers the classes that have no R3.
                s.R3 = 1.0;
                bool shape = true;
                switch (fc) {
                case Lowpass:
                    s.synthesise_SK_low();
                    break;
                case Highpass:
                    s.synthesise_SK_high();
                    // With equal capacitors the resistor ratio alone sets the high-pass q: R1/R2 =
                    // 4 q^2, which is 2 at q = 0.7071.
                    shape = s.C1 == s.C2;
                    break;
                case Bandpass:
                    s.synthesise_SK_band();
                    // These fixed proportions make T = R1 C1 and leave q to the gain, so they are
                    // compared exactly.
                    shape = s.C1 == s.C2 && s.R1 == s.R3 && s.R2 == 2 * s.R1;
                    break;
                case Bandstop: break;   // no such stage
                }
                bool ok = shape && meets(sallen_key_relations(s, fc)) && is_e6(s.C1) && is_e6(s.C2);
                for (double v : {s.R1, s.R2, s.R3, s.C1, s.C2})
                    ok = ok && std::isfinite(v) && v > 0;
                // Only the report text is limited; every remaining case is still synthesised and
                // checked.
                if (!ok && failures.tellp() < 2000)
                    failures << fc << " T=" << T << " q=" << q << ": R1=" << s.R1 << " R2=" << s.R2
                             << " R3=" << s.R3 << " C1=" << s.C1 << " C2=" << s.C2 << "\n";
            }
        }
    });
    EXPECT_EQ(failures.str(), "");
}
