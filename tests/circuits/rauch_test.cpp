/*
 * Exercises the rounding of a value to its nearest preferred one, then the synthesis of Rauch
 * stages with such capacitors. The tests climb from the rounding function, through single stages
 * given only T, q and gain, to whole filter records whose run writes ./Circuit.txt and echoes to
 * the console. The echo is caught by captured and the report is read back from disk, so a test has
 * to read the file after its own run and before another run replaces it. A random sweep closes the
 * set by putting the component values back into the circuit relations.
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
#include <vector>

#include "engine/Calcs.h"
#include "../realisation_support.h"
#include "circuits/Preferred_values.h"


namespace {

using namespace realisation;

const double inf = std::numeric_limits<double>::infinity();

// poles is the whole order, so it counts the first-order lag as well: 3 with one {T, q} pair
// leaves one pole for the lag.
TFilter design(filter_class fc, unsigned poles,
               std::initializer_list<std::pair<double, double>> stages) {
    return stages_record(fc, poles, stages);
}

}  // namespace

// Nearest means by ratio, so the decision point between two members is their geometric mean.
// Between 1.0 and 1.5 that is sqrt(1.5) = 1.22474, hence 1.2247 goes down and 1.2248 goes up,
// although both lie below the arithmetic middle 1.25. Likewise 8.3 goes to 10 (ratio 1.205) and
// not to 6.8 (ratio 1.221), though 6.8 is closer by difference.
TEST(Nearest, PicksTheNeighbourNearestInRatio) {
    struct {
        double v;
        ee series;
        double expected;
    } cases[] = {
        {4.79e-9, _e6, 4.7e-9},    {4.79e-9, _e12, 4.7e-9},   {3.9e-9, _e6, 3.3e-9},
        {3.9e-9, _e12, 3.9e-9},    {1.2247e-9, _e6, 1e-9},    {1.2248e-9, _e6, 1.5e-9},
        {1.2247e-9, _e12, 1.2e-9}, {1.2248e-9, _e12, 1.2e-9}, {1.2247e-9, _e24, 1.2e-9},
        {1.2248e-9, _e24, 1.2e-9}, {1e-8, _e6, 1e-8},         {1.0000001e-8, _e6, 1e-8},
        {5.6e-7, _e6, 4.7e-7},     {5.6e-7, _e12, 5.6e-7},    {0.5, _e24, 0.51},
        {9.9e-12, _e6, 1e-11},     {8.3e-5, _e6, 1e-4},
        // At and above one: the same rule, one decade up.
        {1.0, _e6, 1.0},           {4.79, _e6, 4.7},          {47000, _e6, 47000},
        {10, _e12, 10},
    };
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(nearest(c.v, c.series), c.expected) << c.v;
}

// The series as IEC 60063 lists them, each closed by the next decade's 10.
TEST(PreferredValues, SeriesAsPublished) {
    // The rows are indexed by the ee value itself, so they must stay in the order _e6, _e12, _e24.
    const std::vector<double> published[] = {
        {1.0, 1.5, 2.2, 3.3, 4.7, 6.8, 10},
        {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2, 10},
        {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3,
         3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 10}};
    for (ee e : {_e6, _e12, _e24}) {
        const series s = preferred_series(e);
        // count leaves out the closing 10, so the array holds count + 1 values and the range reads
        // one past count on purpose.
        EXPECT_EQ(std::vector<double>(s.values, s.values + s.count + 1), published[e]) << e;
    }
}

// Every member of every series, in several decades, comes back as itself.
TEST(Nearest, SeriesMembersAreFixedPoints) {
    for (ee e : {_e6, _e12, _e24}) {
        const series s = preferred_series(e);
        // Stops before the closing 10, which is the first member of the next decade.
        for (int i = 0; i < s.count; i++)
            for (double decade : {1e-12, 1e-9, 1e-6, 1e-3}) {
                double v = s.values[i] * decade;
                EXPECT_DOUBLE_EQ(nearest(v, e), v) << e << " " << v;
            }
    }
}

// Zero and negative values have no logarithm or ratio to compare, so they yield 1.0 and a console
// line. NaN and infinity come back as they went in, which lets a failed calculation stay visible
// in the result.
TEST(Nearest, OutsideTheDomain) {
    for (double v : {0.0, -4.7e-9}) {
        // Starts at a value other than 1.0, so that the 1.0 expected below can only come from the
        // call.
        double got = 0;
        EXPECT_EQ(captured([&] { got = nearest(v, _e6); }), "Value below 1.0\n") << v;
        EXPECT_EQ(got, 1.0);
    }
    EXPECT_TRUE(std::isnan(nearest(std::nan(""), _e6)));
    EXPECT_EQ(nearest(inf, _e6), inf);
}

TEST(NearestDeathTest, UnknownSeriesEndsTheProcess) {
    // The call runs in a child process, so its exit with status 255 is observed without ending the
    // test run.
    EXPECT_EXIT(nearest(4.7e-9, static_cast<ee>(3)), testing::ExitedWithCode(255), "");
}

// Each row can be checked by hand. In the low-pass, R2 R3 C1 C2 = 24503.3 * 4679.72 * 4.7e-8 *
// 4.7e-9 = 2.533e-8, the square of T = 1.59155e-4, and R2 = R1 gives the gain of -1. In the
// band-pass the same square comes from R1 R2 C1 C2, and its two unequal capacitors are rounded
// separately.
TEST(RauchStage, WorkedExamples) {
    struct {
        filter_class fc;
        double q;
        const char *R1, *R2, *R3, *C1, *C2, *C3;
    } cases[] = {
        {Lowpass, 1.0, "24503.3", "24503.3", "4679.72", "4.7e-08", "4.7e-09", nullptr},
        {Highpass, 0.7071068, "5001.76", "22507.9", nullptr, "1.5e-08", "1.5e-08", "1.5e-08"},
        {Bandpass, 5.0, "1105.24", "153197", "inf", "2.2e-08", "6.8e-09", nullptr},
    };
    for (const auto &c : cases) {
        stage s;
        s.T = T1k;
        s.q = c.q;
        s.gain = -1.0;
        // Matters for the band-pass row, which must replace this finite value with infinity.
        s.R3 = 4679.72;  // what an earlier stage may have left
        captured([&] {
            if (c.fc == Lowpass) s.synthesise_R_low();
            if (c.fc == Highpass) s.synthesise_R_high();
            if (c.fc == Bandpass) s.synthesise_R_band();
        });
        SCOPED_TRACE(testing::Message() << c.fc << " q=" << c.q);
        EXPECT_EQ(g(s.R1), c.R1);
        EXPECT_EQ(g(s.R2), c.R2);
        // A null entry marks a part the circuit does not have, and the field is then not compared.
        if (c.R3) {
            EXPECT_EQ(g(s.R3), c.R3);
        }
        EXPECT_EQ(g(s.C1), c.C1);
        EXPECT_EQ(g(s.C2), c.C2);
        if (c.C3) {
            EXPECT_EQ(g(s.C3), c.C3);
        }
        // Synthesis reads the gain but must leave it as given.
        EXPECT_EQ(s.gain, -1.0);
    }
}

// Every ordered comparison with NaN is false, so a search that runs until a condition becomes true
// would not stop. The test therefore guards against a hang as much as a wrong value, and the NaN
// has to reach R1 so that the caller can see it.
TEST(RauchStage, EndsForNonNumericQ) {
    for (int k = 0; k < 3; k++) {
        stage s;
        s.T = T1k;
        s.q = std::nan("");
        s.gain = -1.0;
        captured([&] {
            if (k == 0) s.synthesise_R_low();
            if (k == 1) s.synthesise_R_high();
            if (k == 2) s.synthesise_R_band();
        });
        EXPECT_TRUE(std::isnan(s.R1)) << k;
    }
}

TEST(RauchSynthesis, ThirdOrderLowPassReportAndEcho) {
    // One pair plus the lag: the first-order part takes C1 = 1.5e-8 and R1 = 1.59155e-4 / 1.5e-8 =
    // 10610.3.
    TFilter f = design(Lowpass, 3, {{T1k, 1.0}});
    // An empty message means success; the other tests check the same thing by expecting the result
    // to convert to false.
    std::string out = captured([&] { EXPECT_EQ(f.Synth_Rauch().message(), ""); });
    // The report numbers this stage 0 while the console echo calls it 1, and after a lag the
    // report ends without a newline. Both texts are compared whole, so a change in spacing or
    // order fails here.
    EXPECT_EQ(read("./Circuit.txt"),
              "Order = 3\nLowpass\nStage = 0\nRauch\n"
              "R1 = 24503.3\nR2 = 24503.3\nR3 = 4679.72\nC1 = 4.7e-08\nC2 = 4.7e-09\n"
              "First order stage:\nR1 = 10610.3\nC1 = 1.5e-08");
    EXPECT_EQ(out,
              "\n*************************************\nSecond order stage: Rauch\nStage 1\n"
              "R1: 24503.3, R2: 24503.3, R3: 4679.72\nC1: 4.7e-08, C2: 4.7e-09\n"
              "\n*************************************\nFirst order stage:\n"
              "R1: 10610.3\nC1: 1.5e-08\n*************************************\n");
    EXPECT_EQ(f.st[1].T, T1k);  // the lag's time constant is stored as its magnitude
    EXPECT_EQ(f.st[0].gain, -1.0);
}

// The ideal values come between the stage header and the component lines.
TEST(RauchSynthesis, HighPassEchoesIdealAndPracticalValues) {
    // The ideal capacitors are T / 1e4 = 1.59155e-8. Rounding them to 1.5e-8 would shift T, so the
    // resistors grow by the same factor 1.06103: 4714.05 becomes 5001.76 and 21213.2 becomes
    // 22507.9.
    TFilter f = design(Highpass, 2, {{T1k, 0.7071068}});
    std::string out = captured([&] { EXPECT_FALSE(f.Synth_Rauch()); });
    EXPECT_EQ(read("./Circuit.txt"),
              "Order = 2\nHighpass\nStage = 0\nRauch\n"
              "R1 = 5001.76\nR2 = 22507.9\nC1 = 1.5e-08\nC2 = 1.5e-08\nC3 = 1.5e-08\n");
    EXPECT_EQ(out,
              "\n*************************************\nSecond order stage: Rauch\nStage 1\n"
              "\nIdeal values: C1 =1.59155e-08 C2 =1.59155e-08 C3 =1.59155e-08\n"
              "R1 =4714.05 R2 =21213.2\n\nPractical values:\n"
              "R1: 5001.76, R2: 22507.9\nC1: 1.5e-08, C2: 1.5e-08, C3: 1.5e-08\n"
              "*************************************\n");
}

// The band-pass has no R3: its line shows the open circuit, never a value an
// earlier low-pass synthesis left in the field.
TEST(RauchSynthesis, BandPassR3IsOpenCircuit) {
    // The low-pass run comes first to leave R3 = 4679.72 in the stage. The same record is then
    // turned into a band-pass and run again, so a stale R3 would show up in both outputs.
    TFilter f = design(Lowpass, 2, {{T1k, 1.0}});
    captured([&] { EXPECT_FALSE(f.Synth_Rauch()); });
    f.fclass = Bandpass;
    f.st[0].q = 5.0;
    std::string out = captured([&] { EXPECT_FALSE(f.Synth_Rauch()); });
    EXPECT_EQ(read("./Circuit.txt"),
              "Order = 2\nBandpass\nStage = 0\nRauch\n"
              "R1 = 1105.24\nR2 = 153197\nR3 = inf\nC1 = 2.2e-08\nC2 = 6.8e-09\n");
    EXPECT_NE(out.find("R1: 1105.24, R2: 153197, R3: inf\nC1: 2.2e-08, C2: 6.8e-09\n"),
              std::string::npos);
}

TEST(RauchSynthesis, OddBandPassStops) {
    // An order of 1 with no pairs reaches the refusal at once. The order line is already in the
    // file by then, which is why the report is not empty.
    TFilter f = design(Bandpass, 1, {});
    std::string refusal;
    std::string out = captured([&] { refusal = f.Synth_Rauch().message(); });
    EXPECT_EQ(refusal, "Impossible! order of bandpass filter cannot be odd.\n");
    EXPECT_EQ(out, "");   // the design command says it
    EXPECT_EQ(read("./Circuit.txt"), "Order = 1\n");
}

TEST(RauchSynthesisDeathTest, UnknownClassEndsTheProcess) {
    // 7 is no filter_class enumerator, so the dispatch on the class finds no match and the process
    // exits.
    TFilter f = design(static_cast<filter_class>(7), 2, {{T1k, 1.0}});
    EXPECT_EXIT(f.Synth_Rauch(), testing::ExitedWithCode(255), "");
}

// Every realised stage meets its own T and q through the circuit relations,
// with E6 capacitors and finite positive values (the band-pass R3 is the open
// circuit).
TEST(RauchStage, EveryStageMeetsItsTAndQ) {
    // A fixed seed makes a failing case come back on the next run with the same standard library.
    std::mt19937 rng(917);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::ostringstream failures;
    captured([&] {
        for (int n = 0; n < 3000; n++) {
            // Both draws are uniform in the logarithm: q runs from 0.5 to 20 and the frequency
            // from 1 Hz to 1 MHz, so every decade gets the same share. A draw of 0.5 gives q =
            // 3.16 or 1 kHz.
            double q = 0.5 * std::pow(40.0, u(rng));
            double T = 1 / (6.283185307179586 * std::pow(10.0, 6.0 * u(rng)));
            for (filter_class fc : {Lowpass, Highpass, Bandpass}) {
                stage s;
                s.T = T;
                s.q = q;
                s.gain = -1.0;
                s.C3 = 1.0;
                // Low-pass and high-pass replace this with the gain their parts really give. The
                // band-pass case leaves it, so the gain comparison passes there without testing
                // anything.
                double gain = -1.0;
                bool e6_caps = true, finite = true;
                switch (fc) {
                case Lowpass:
                    s.synthesise_R_low();
                    // The low-pass gain is set by resistors and the high-pass gain by capacitors,
                    // so equal C1 and C2 keep the latter exact after rounding.
                    gain = -s.R2 / s.R1;
                    e6_caps = is_e6(s.C1) && is_e6(s.C2);
                    finite = std::isfinite(s.R3) && s.R3 > 0;
                    break;
                case Highpass:
                    s.synthesise_R_high();
                    gain = -s.C1 / s.C2;
                    e6_caps = is_e6(s.C1) && is_e6(s.C2) && is_e6(s.C3);
                    finite = std::isfinite(s.C3) && s.C3 > 0;
                    break;
                case Bandpass:
                    s.synthesise_R_band();
                    e6_caps = is_e6(s.C1) && is_e6(s.C2);
                    finite = s.R3 == inf;
                    break;
                case Bandstop: break;   // no such stage
                }
                for (double v : {s.R1, s.R2, s.C1, s.C2})
                    finite = finite && std::isfinite(v) && v > 0;
                bool ok = finite && e6_caps && close(gain, -1.0) && meets(rauch_relations(s, fc));
                // Stops adding text after about 2000 characters, so that a broad failure stays
                // readable; the sweep itself goes on.
                if (!ok && failures.tellp() < 2000)
                    failures << fc << " T=" << T << " q=" << q << ": R1=" << s.R1 << " R2=" << s.R2
                             << " R3=" << s.R3 << " C1=" << s.C1 << " C2=" << s.C2
                             << " C3=" << s.C3 << "\n";
            }
        }
    });
    EXPECT_EQ(failures.str(), "");
}
