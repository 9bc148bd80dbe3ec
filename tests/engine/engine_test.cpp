/*
 * Follows an analogue filter design through the engine, first step by step and then as a whole.
 * Prototype poles are generated, sorted where needed, turned into stage values by ts_and_qs,
 * scaled by Proto_normalise, moved to the wanted class and frequency by transform, and turned into
 * stage values again; Calculate runs that chain. The tests share one record and the files
 * tarnwick.log and pfile.z in the working directory, so each sets up the state it compares.
 * Expected numbers are mostly worked examples with tolerances of half their last digit, while
 * text, refusals and untouched state are compared exactly. The last tests sweep the range of
 * designs for finite results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "engine_support.h"
#include "engine/Responses.h"
#include "engine/Prototypes.h"
#include "engine/Transformations.h"

using namespace engine_test;
using cplx = std::complex<double>;

namespace {

// Hands out the same static record on each call, reset to its starting state. A second call wipes
// what an earlier reference showed, so a test that needs the old state has to copy the record
// first.
TFilter &fresh() {
    static TFilter record;
    record = pristine();
    return record;
}

// Poles printed with six decimals, as the worked examples give them.
void expect_poles(const TFilter &f, const std::vector<cplx> &want, double tol = 5e-7) {
    // A fatal failure here leaves only this helper, not the calling test; it keeps the loop from
    // reading past the end of want. The default tolerance is half a unit of the sixth decimal.
    ASSERT_EQ(f.poles, want.size());
    for (unsigned i = 0; i < f.poles; i++) {
        EXPECT_NEAR(f.st[i].pole.real(), want[i].real(), tol) << "pole " << i;
        EXPECT_NEAR(f.st[i].pole.imag(), want[i].imag(), tol) << "pole " << i;
    }
}

}  // namespace

// ------------------------------------------------------------------ prototypes

TEST(Prototype, PolesPerShapeAndOrder) {
    struct row {
        shape_class shape;
        unsigned n;
        double ripple;
        bool sorted;   // through Calculate's sort (Bessel), or as generated
        std::vector<cplx> poles;
    };
    // Butterworth poles lie on the unit circle: order 3 has them at 120, 180 and 240 degrees, so
    // the first is (cos 120, sin 120) = (-0.5, 0.866025). Bessel poles come as adjacent conjugate
    // pairs with an odd order's real pole last, which is why the sorted row differs from the one
    // before it.
    const row rows[] = {
        {Butterworth, 3, 0, false, {{-0.5, 0.866025}, {-1, 0}, {-0.5, -0.866025}}},
        {Butterworth, 4, 0, false,
         {{-0.382683, 0.923880}, {-0.923880, 0.382683}, {-0.923880, -0.382683}, {-0.382683, -0.923880}}},
        {Chebyshev, 3, 1, false, {{-0.247086, 0.965999}, {-0.494172, 0}, {-0.247086, -0.965999}}},
        {Bessel, 3, 0, false, {{-1.838904, 1.754369}, {-1.838904, -1.754369}, {-2.322205, 0}}},
        {Bessel, 3, 0, true, {{-1.838904, 1.754369}, {-2.322205, 0}, {-1.838904, -1.754369}}},
        {Bessel, 4, 0, false,
         {{-2.896243, 0.867205}, {-2.896243, -0.867205}, {-2.103772, 2.657399}, {-2.103772, -2.657399}}},
        {Bessel, 6, 0, false,
         {{-3.735709, 2.626256}, {-3.735709, -2.626256}, {-4.248161, 0.868140}, {-4.248161, -0.868140},
          {-2.516093, 4.492687}, {-2.516093, -4.492687}}},
        {Bessel, 10, 0, false,
         {{-6.615290, 2.611567}, {-6.615290, -2.611567}, {-5.967526, 4.384942}, {-5.967526, -4.384942},
          {-4.886222, 6.224901}, {-4.886222, -6.224901}, {-6.923274, 0.861312}, {-6.923274, -0.861312},
          {-3.107885, 8.232591}, {-3.107885, -8.232591}}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE("shape " + std::to_string(r.shape) + " order " + std::to_string(r.n));
        TFilter &f = fresh();
        f.poles = r.n;
        f.ripple = r.ripple;
        captured([&] {
            if (r.shape == Butterworth) f.butterworth();
            if (r.shape == Chebyshev) f.chebyshev();
            // The result converts to true when there is a refusal, so false means the order was
            // accepted.
            if (r.shape == Bessel) EXPECT_FALSE(f.bessel());
            if (r.sorted) f.sort();
        });
        // 'P' marks an untransformed prototype; after Calculate the same field holds 'L', 'H' or
        // 'B'.
        EXPECT_EQ(f.type, 'P');
        expect_poles(f, r.poles);
    }
}

TEST(Prototype, RealPoleIsExactAndEvenChebyshevHasNone) {
    TFilter &f = fresh();
    f.poles = 3;
    f.butterworth();
    // Compared without a tolerance, because sin(pi) in double is about 1.2e-16 and would leave a
    // tiny imaginary part on a pole that must count as real.
    EXPECT_EQ(f.st[1].pole, cplx(-1.0, 0.0));
    // Negative zero compares equal to zero, so the line above cannot see it, yet it would print as
    // -0.
    EXPECT_EQ(std::signbit(f.st[1].pole.imag()), false);
    for (unsigned n : {2u, 4u, 6u, 8u, 10u}) {
        f.poles = n;
        f.ripple = 0.5;
        captured([&] { f.chebyshev(); });
        // An even order has only conjugate pairs. A zero imaginary part would mean a real pole,
        // which belongs to odd orders alone, as at index 2 of the order 5 below.
        for (unsigned i = 0; i < n; i++) EXPECT_NE(f.st[i].pole.imag(), 0.0) << n << " " << i;
        for (unsigned i = 1; i < n; i++) EXPECT_LT(f.st[i].pole.imag(), f.st[i - 1].pole.imag());
    }
    f.poles = 5;
    captured([&] { f.chebyshev(); });
    EXPECT_EQ(f.st[2].pole.imag(), 0.0);
}

TEST(Prototype, PrintedAndLoggedLines) {
    TFilter &f = fresh();
    // The whole file is compared below, so lines logged by earlier tests have to go first.
    std::remove("tarnwick.log");
    f.poles = 3;
    f.butterworth();
    EXPECT_EQ(read("tarnwick.log"),
              "<Butterworth>\npole at (-0.5,0.866025)\npole at (-1,0)\npole at (-0.5,-0.866025)\n/Butterworth\n");

    f.ripple = 1;
    // Each pole is preceded by a line break and the last one is followed by none.
    EXPECT_EQ(captured([&] { f.chebyshev(); }),
              "\n-0.247086, 0.965999\n-0.494172, 0\n-0.247086, -0.965999");

    f.poles = 3;
    EXPECT_EQ(captured([&] { EXPECT_FALSE(f.bessel()); }), "Solution at -1.8389 +/- j*1.75437\nSolution at -2.32221\n");
    EXPECT_EQ(read("pfile.z"), "Bessel: P 3 0 -1.8389 1.75437\n -2.32221");
    f.poles = 4;
    // Order 4 leaves a quadratic after its first pair, and that last pair is printed with an
    // apostrophe and no line break at its end. What follows the final newline is therefore the
    // whole of that line.
    std::string out = captured([&] { EXPECT_FALSE(f.bessel()); });
    EXPECT_EQ(out.substr(out.rfind('\n') + 1), "Solution' at -2.10377 +/-j*2.6574");
}

TEST(Prototype, BesselRefusesOrdersThatDoNotFit) {
    // The values lie on both sides of the usable range; the largest unsigned would become -1 if it
    // were turned into an int.
    for (unsigned n : {0u, 21u, 22u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(n);
        TFilter &f = fresh();
        write("pfile.z", "earlier");
        std::remove("tarnwick.log");
        // Copied before the bad order goes in. The order is put back before the comparison, so
        // that any other difference is a change made by bessel itself.
        const TFilter before = f;
        f.poles = n;
        std::string refusal;
        EXPECT_EQ(captured([&] { refusal = f.bessel().message(); }), "");   // the design command says it
        EXPECT_EQ(refusal, "Unreasonable order.\n");
        f.poles = before.poles;
        expect_same_record(f, before);
        EXPECT_EQ(read("pfile.z"), "earlier");
        // Only the opening line is logged: the refusal comes before any pole is computed and
        // before pfile.z is opened for writing.
        EXPECT_EQ(read("tarnwick.log"), "<Bessel>\n");
    }
}

TEST(Prototype, IsinhStopsJustAboveTheRoot) {
    // The exact value is 0.8813736, so the result is about 9e-6 too high. The loop below holds it
    // to that side of the root: never under asinh(x), and with sinh(y) less than 0.1 % above x.
    EXPECT_NEAR(isinh(1), 0.8813827, 5e-8);
    for (double x : {1e-5, 0.1, 1.0, 5.0, 100.0, 1000.0}) {
        const double y = isinh(x);
        EXPECT_GE(y, std::asinh(x)) << x;
        EXPECT_LT((std::sinh(y) - x) / x, 0.001) << x;
    }
}

// ------------------------------------------------------------------ normalisation

TEST(Normalise, ScaleAndBracketPerShape) {
    struct row {
        shape_class shape;
        double ripple;
        const char *printed;
        std::vector<cplx> poles;
    };
    // The printed f is the prototype's -3 dB frequency in rad/s, and the poles are divided by it:
    // 0.5 / 0.999203 = 0.500399. The Chebyshev row lists no poles and is checked by its q and its
    // gain instead.
    const row rows[] = {
        {Butterworth, 0, "f = 0.999203\n", {{-0.500399, 0.866716}, {-1.000798, 0}, {-0.500399, -0.866716}}},
        {Chebyshev, 1, "f = 1.09446\n", {}},
        {Bessel, 0, "f = 1.75291\n", {{-1.049055, 1.000830}, {-1.324768, 0}, {-1.049055, -1.000830}}},
    };
    for (const row &r : rows) {
        TFilter &f = fresh();
        f.poles = 3;
        f.ripple = r.ripple;
        f.sclass = r.shape;
        captured([&] {
            if (r.shape == Butterworth) f.butterworth();
            if (r.shape == Chebyshev) f.chebyshev();
            if (r.shape == Bessel) {
                EXPECT_FALSE(f.bessel());
                f.sort();
            }
            // Stage values have to be derived from the final pole order before the normalisation;
            // sort moves poles only, so sorting after this call would leave T and q with the wrong
            // poles.
            f.ts_and_qs();
        });
        const double q_before = f.st[0].q;
        std::string refusal;
        EXPECT_EQ(captured([&] { refusal = f.Proto_normalise().message(); }), r.printed);
        EXPECT_EQ(refusal, "");
        if (!r.poles.empty()) expect_poles(f, r.poles);
        if (r.shape == Chebyshev) {
            EXPECT_NEAR(q_before, 2.017715, 5e-7);
            // Recomputed because scaling the poles changes each T. A stage's q is a ratio, the
            // pole's magnitude over twice its real part (0.997098 / 0.494172 = 2.017715), so it
            // has to come out the same.
            captured([&] { f.ts_and_qs(); });
            EXPECT_NEAR(f.st[0].q, q_before, 1e-12);
            EXPECT_NEAR(f.fgain(1 / 6.283185307179586), 0.70794578, 2e-4);   // -3 dB at 1 rad/s
        }
    }
}

TEST(Normalise, ButterworthSearchAndStageLog) {
    TFilter &f = fresh();
    f.poles = 3;
    f.butterworth();
    std::remove("tarnwick.log");
    f.ts_and_qs();
    EXPECT_EQ(f.st[0].T, 1.0);
    EXPECT_NEAR(f.st[0].q, 1.0, 1e-15);
    EXPECT_EQ(f.tau, -1.0);
    // An odd order keeps its real pole's lag in the stage after the pairs, index poles / 2, as
    // well as in tau. It is the reciprocal of the pole, hence negative for a stable one.
    EXPECT_EQ(f.st[1].T, -1.0);
    captured([&] { EXPECT_FALSE(f.Proto_normalise()); });
    // The two samples are 1 % apart in frequency and enclose 10^(-3/20) = 0.707946. A straight
    // line between them meets that gain 0.6214 of the way along, at 0.159028 Hz, and 2 pi times
    // this is the f = 0.999203 of the test above.
    EXPECT_EQ(read("tarnwick.log"),
              "<Determine Ts and qs>\nT=1\nq=1\nTau=1\n</Determine Ts and qs>\n"
              "\n<Normalise prototype>\n"
              "Prototype gain is 0.714484 at 0.158046, and 0.703963 at 0.159626\n"
              "</Normalise prototype>\n\n");
}

// ------------------------------------------------------------------ whole designs

TEST(Calculate, StagesOfTheWorkedExamples) {
    struct row {
        design d;
        std::vector<double> T, q;
        double tau;   // 0: even design; NAN: the band-pass prototype's lag
    };
    // T is the reciprocal of the pole's magnitude in rad/s: 1 / 6288.2 = 0.000159028 for the first
    // row. A band-pass has twice the poles of its prototype, so order 3 gives three second-order
    // stages and no separate lag.
    const row rows[] = {
        {{Lowpass, Butterworth, 3, 1000}, {0.000159028}, {1.0}, -0.000159028},
        {{Highpass, Butterworth, 3, 1000}, {0.000159282}, {1.0}, -0.000159282},
        {{Lowpass, Butterworth, 4, 50}, {0.00318117, 0.00318117}, {1.306563, 0.541196}, 0},
        {{Lowpass, Chebyshev, 3, 1000, 0, 1}, {0.000174696}, {2.017715}, -0.000352487},
        {{Bandpass, Butterworth, 2, 1000, 100}, {0.000164892, 0.000153618}, {14.134211, 14.134211}, 0},
        {{Bandpass, Butterworth, 3, 1000, 100},
         {0.000166204, 0.000152405, 0.000159155}, {20.002823, 20.002823, 9.992028}, NAN},
    };
    for (const row &r : rows) {
        SCOPED_TRACE("class " + std::to_string(r.d.fclass) + " order " + std::to_string(r.d.poles));
        TFilter &f = fresh();
        // An arbitrary mark that an even low-pass or high-pass design must leave in place, since
        // it has no real pole to take tau from.
        f.tau = 12345;   // an even design leaves it alone
        std::string refusal;
        calculate(f, r.d, &refusal);
        EXPECT_EQ(refusal, "");
        // Counted after the transformation, so a band-pass of order 2 has two stages. The check
        // also keeps the loop within r.T and r.q.
        ASSERT_EQ(f.poles / 2, r.T.size());
        for (size_t j = 0; j < r.T.size(); j++) {
            // A ratio, because T is around 1e-4 here and an absolute tolerance would have to
            // change with each design's frequency.
            EXPECT_NEAR(f.st[j].T / r.T[j], 1, 5e-6) << j;
            EXPECT_NEAR(f.st[j].q, r.q[j], 5e-7) << j;
        }
        // The order 3 prototype sets tau from its real pole at -1. The six band-pass poles are an
        // even number, so the second ts_and_qs leaves that value standing.
        if (std::isnan(r.tau)) {
            EXPECT_EQ(f.tau, -1.0);   // from the prototype, before its normalisation
        } else if (r.tau != 0) {
            EXPECT_NEAR(f.tau / r.tau, 1, 5e-6);
            EXPECT_EQ(f.st[f.poles / 2].T, f.tau);
        } else {
            EXPECT_EQ(f.tau, 12345);
        }
    }
}

TEST(Calculate, TransformedPoles) {
    struct row {
        design d;
        char type;
        unsigned zeroes;
        std::vector<cplx> poles;
        double tol;
    };
    // The normalised Butterworth poles have magnitude 1.000798. With 2 pi 1000 = 6283.19 rad/s the
    // low-pass multiplies, giving 6288.20, and the high-pass divides, giving 6278.18. An order n
    // high-pass or band-pass also gets n zeros at the origin.
    const row rows[] = {
        {{Lowpass, Butterworth, 3, 1000}, 'L', 0, {{-3144.10, 5445.74}, {-6288.20, 0}, {-3144.10, -5445.74}}, 0.005},
        {{Highpass, Butterworth, 3, 1000}, 'H', 3, {{-3139.09, 5437.06}, {-6278.18, 0}, {-3139.09, -5437.06}}, 0.005},
        {{Bandpass, Butterworth, 2, 1000, 100}, 'B', 2,
         {{-214.5354, -6060.7822}, {-214.5354, 6060.7822}, {-230.2807, -6505.5983}, {-230.2807, 6505.5983}}, 5e-5},
        {{Bandpass, Butterworth, 3, 1000, 100}, 'B', 3,
         {{-150.396620, -6014.834043}, {-150.396620, 6014.834043}, {-164.013302, -6559.408003},
          {-164.013302, 6559.408003}, {-314.4099, -6275.3139}, {-314.4099, 6275.3139}}, 5e-5},
    };
    for (const row &r : rows) {
        SCOPED_TRACE("class " + std::to_string(r.d.fclass) + " order " + std::to_string(r.d.poles));
        TFilter &f = fresh();
        calculate(f, r.d);
        EXPECT_EQ(f.type, r.type);
        EXPECT_EQ(f.fclass, r.d.fclass);
        EXPECT_EQ(f.zeroes, r.zeroes);
        for (unsigned i = 0; i < f.zeroes; i++) EXPECT_EQ(f.st[i].zero, cplx(0, 0));
        expect_poles(f, r.poles, r.tol);
    }
}

TEST(Calculate, StandardOutputOfAHighPassDesign) {
    TFilter &f = fresh();
    // The first block shows the poles as generated and the From lines show them after the division
    // by f, so -0.5 has become -0.500399 by then.
    EXPECT_EQ(calculate(f, {Highpass, Butterworth, 3, 1000}),
              "***** Prototype filter *****\n"
              "Pole: (-0.5,0.866025)\nPole: (-1,0)\nPole: (-0.5,-0.866025)\n"
              "****************************\n"
              "f = 0.999203\n"
              "From (-0.500399,0.866716) (Magnitude 1.0008)  to (-3139.09,5437.06)\n"
              "From (-1.0008,0) (Magnitude 1.0008)  to (-6278.18,0)\n"
              "From (-0.500399,-0.866716) (Magnitude 1.0008)  to (-3139.09,-5437.06)\n");
}

TEST(Calculate, TraceLogOfOneDesign) {
    TFilter &f = fresh();
    std::remove("tarnwick.log");
    calculate(f, {Lowpass, Butterworth, 3, 1000});
    // The nesting fixes the order of Calculate's steps. Ts and qs are determined twice: once on
    // the prototype, where T = 1, for the normalisation, and once on the transformed poles, where
    // T = 0.000159028, for the stages of the finished design.
    EXPECT_EQ(read("tarnwick.log"),
              "<Calculate>\n<Butterworth>\n"
              "pole at (-0.5,0.866025)\npole at (-1,0)\npole at (-0.5,-0.866025)\n/Butterworth\n"
              "Pole: -0.500000 + i.0.866025\nPole: -1.000000 + i.0.000000\nPole: -0.500000 + i.-0.866025\n"
              "<Determine Ts and qs>\nT=1\nq=1\nTau=1\n</Determine Ts and qs>\n"
              "\n<Normalise prototype>\n"
              "Prototype gain is 0.714484 at 0.158046, and 0.703963 at 0.159626\n"
              "</Normalise prototype>\n\n"
              "<transform>\n<lowpass>\n</lowpass>\n</transform>\n"
              "<Determine Ts and qs>\nT=0.000159028\nq=1\nTau=6288.2\n</Determine Ts and qs>\n"
              "</Calculate>\n");
}

TEST(Calculate, PoleDumpBytes) {
    struct row {
        design d;
        const char *bytes;
    };
    // The first line holds the type, the number of poles and the number of zeros. The poles follow
    // on one line, and each zero ends with a line break of its own.
    const row rows[] = {
        {{Lowpass, Butterworth, 3, 1000}, "L 3 0\n(-3144.1,5445.74) (-6288.2,0) (-3144.1,-5445.74) "},
        {{Highpass, Butterworth, 2, 1000}, "H 2 2\n(-4437.61,4437.61) (-4437.61,-4437.61) (0,0)\n(0,0)\n"},
        // Bessel's own dump is replaced by the transformation's
        {{Lowpass, Bessel, 3, 1000}, "L 3 0\n(-6591.41,6288.4) (-8323.76,0) (-6591.41,-6288.4) "},
    };
    for (const row &r : rows) {
        TFilter &f = fresh();
        calculate(f, r.d);
        EXPECT_EQ(read("pfile.z"), r.bytes);
    }
}

TEST(Calculate, StateSurvivesBetweenDesigns) {
    TFilter &f = fresh();
    calculate(f, {Lowpass, Butterworth, 5, 1000});
    // A smaller design writes only its own poles. Slots 3 and 4 keep the order 5 values
    // afterwards, so code that reads the record must stop at f.poles.
    const cplx slot3 = f.st[3].pole, slot4 = f.st[4].pole;
    const double tau5 = f.tau;
    calculate(f, {Lowpass, Butterworth, 3, 1000});
    EXPECT_EQ(f.st[3].pole, slot3);
    EXPECT_EQ(f.st[4].pole, slot4);
    EXPECT_NE(f.tau, tau5);
    const double tau3 = f.tau;
    calculate(f, {Lowpass, Butterworth, 4, 1000});
    // Order 4 has no real pole and leaves the lag of the order 3 design in tau; it means something
    // only when the number of poles is odd.
    EXPECT_EQ(f.tau, tau3);
    // The same design twice gives the same record, bit for bit.
    TFilter once = f;
    calculate(f, {Lowpass, Butterworth, 4, 1000});
    expect_same_record(f, once);
}

// ------------------------------------------------------------------ transform and sort

TEST(Transform, RefusesAListThatIsNotAFreshPrototype) {
    TFilter &f = fresh();
    write("pfile.z", "earlier");
    std::remove("tarnwick.log");
    std::string refusal;
    // The starting record holds no prototype yet and gets the same refusal as a finished design.
    // The message is returned and not printed, and neither the record nor the dump changes.
    EXPECT_EQ(captured([&] { refusal = f.transform().message(); }), "");
    EXPECT_EQ(refusal, "\nFile has already been transformed.\n");
    expect_same_record(f, pristine());
    EXPECT_EQ(read("pfile.z"), "earlier");
    EXPECT_EQ(read("tarnwick.log"), "<transform>\n");

    calculate(f, {Lowpass, Butterworth, 3, 1000});
    const std::string dump = read("pfile.z");
    const TFilter designed = f;
    // Accepting the list a second time would scale poles already in rad/s by the design frequency
    // again.
    EXPECT_EQ(captured([&] { refusal = f.transform().message(); }), "");
    EXPECT_EQ(refusal, "\nFile has already been transformed.\n");
    expect_same_record(f, designed);
    EXPECT_EQ(read("pfile.z"), dump);
}

TEST(Transform, UnknownClassWritesNoDump) {
    TFilter &f = fresh();
    f.poles = 3;
    // A real prototype is needed to get as far as the class check; without one the refusal would
    // be the one about a list already transformed.
    f.butterworth();
    f.fclass = static_cast<filter_class>(7);
    write("pfile.z", "earlier");
    // Taken after the class is set, so the comparison covers the whole record with the unknown
    // class still in it.
    const TFilter before = f;
    std::string refusal;
    EXPECT_EQ(captured([&] { refusal = f.transform().message(); }), "");
    EXPECT_EQ(refusal, "Unknown filter class\n");
    expect_same_record(f, before);
    EXPECT_EQ(read("pfile.z"), "earlier");
}

TEST(Sort, DescendingImaginaryPartsMovingPolesOnly) {
    TFilter &f = fresh();
    const double im[] = {0.5, 1.2, -1.2, -0.5, 0.0};
    f.poles = 5;
    for (int i = 0; i < 5; i++) {
        // The real part records where each pole started: slot i gets -1 - i. After the sort, -2 in
        // front shows that the pole came from slot 1, while T, q and R1 are numbered by slot and
        // must stay where they are.
        f.st[i].pole = {-1.0 - i, im[i]};
        f.st[i].T = i;
        f.st[i].q = 10 + i;
        f.st[i].R1 = 20 + i;
    }
    f.sort();
    const double want[] = {1.2, 0.5, 0.0, -0.5, -1.2};
    const double re[] = {-2, -1, -5, -4, -3};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(f.st[i].pole, cplx(re[i], want[i]));
        EXPECT_EQ(f.st[i].T, i);
        EXPECT_EQ(f.st[i].q, 10 + i);
        EXPECT_EQ(f.st[i].R1, 20 + i);
    }
    // Equal imaginary parts keep their order.
    f.poles = 3;
    f.st[0].pole = {-1, 0};
    f.st[1].pole = {-2, 0};
    f.st[2].pole = {-3, 1};
    f.sort();
    // The poles at -1 and -2 tie at zero imaginary part, so their order shows that the sort is
    // stable; only the first three slots take part.
    EXPECT_EQ(f.st[0].pole, cplx(-3, 1));
    EXPECT_EQ(f.st[1].pole, cplx(-1, 0));
    EXPECT_EQ(f.st[2].pole, cplx(-2, 0));
}

// ------------------------------------------------------------------ band-pass

TEST(Geffe, SectionsOfOnePole) {
    struct row {
        double sigma, omega, w0, bw;
        double a1, b1, a2, b2;
    };
    // One prototype pole gives two section poles in Hz, without the factor 2 pi: 964.603442 times
    // 2 pi is the 6060.7822 rad/s of the order 2 band-pass above. In the wide row the poles are
    // the roots of s^2 + 5003.99 s + 1000^2, whose product is 208.5306 * 4795.4594 = 1e6.
    const row rows[] = {
        // order-2 Butterworth prototype pole, normalised
        {-0.70794686669129869, 0.7079468666912988, 1000, 100,
         -34.144372, -964.603442, -36.650314, -1035.398128},
        // wide band: the real pole splits into two real section poles
        {-1.000798, 0, 1000, 5000, -208.5306, 0, -4795.4594, 0},
    };
    for (const row &r : rows) {
        double a1, b1, a2, b2;
        geffe(r.sigma, r.omega, r.w0, r.bw, a1, b1, a2, b2);
        EXPECT_NEAR(a1, r.a1, 5e-5);
        EXPECT_NEAR(b1, r.b1, 5e-5);
        EXPECT_NEAR(a2, r.a2, 5e-5);
        EXPECT_NEAR(b2, r.b2, 5e-5);
    }
    double a1, b1, a2, b2;
    // In a narrow band a real pole gives a single conjugate pair, so both results must be the same
    // pole exactly. Its real part is half of -1.000798 * 100.
    geffe(-1.000798, 0, 1000, 100, a1, b1, a2, b2);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(b1, b2);
    EXPECT_NEAR(a1, -50.0399, 5e-5);
}

// ------------------------------------------------------------------ every valid design

// Each shape and class, orders 3..10 (band-pass 2..5, Bessel from 3), 1 Hz to
// 1 MHz: finite poles, stable stages, finite responses, nothing non-finite printed.
TEST(Calculate, EveryValidDesignIsFinite) {
    int designs = 0;
    for (filter_class c : {Lowpass, Highpass, Bandpass})
        for (shape_class s : {Bessel, Butterworth, Chebyshev})
            for (unsigned n = 2; n <= 10; n++)
                for (double fr : {1.0, 1e3, 1e6})
                    for (double ripple : {0.1, 1.0, 3.0}) {
                        // Ripple matters to Chebyshev alone, so the other shapes run once per
                        // order and frequency.
                        if (s != Chebyshev && ripple != 1.0) continue;
                        // A band-pass doubles its order, so 5 already gives ten poles. Bessel
                        // starts at 3 in each class, and low-pass and high-pass designs start
                        // there too.
                        if (c == Bandpass ? n > 5 || (s == Bessel && n < 3) : n < 3) continue;
                        SCOPED_TRACE(testing::Message() << "class " << c << " shape " << s << " order " << n
                                                        << " f " << fr << " ripple " << ripple);
                        TFilter &f = fresh();
                        std::string refusal;
                        const std::string out =
                            calculate(f, {c, s, n, fr, c == Bandpass ? fr / 10 : 1, ripple}, &refusal);
                        ASSERT_EQ(refusal, "");
                        EXPECT_EQ(out.find("nan"), std::string::npos);
                        EXPECT_EQ(out.find("inf"), std::string::npos);
                        for (unsigned i = 0; i < f.poles; i++)
                            ASSERT_TRUE(std::isfinite(f.st[i].pole.real()) && std::isfinite(f.st[i].pole.imag()));
                        for (unsigned j = 0; j < f.poles / 2; j++) {
                            // A positive T and a q above 0.5 mean a pair of complex poles; at 0.5
                            // the two would meet on the real axis.
                            ASSERT_TRUE(std::isfinite(f.st[j].T) && f.st[j].T > 0);
                            ASSERT_TRUE(std::isfinite(f.st[j].q) && f.st[j].q > 0.5);
                        }
                        if (f.poles % 2) {
                            // The lag carries the sign of its real pole, so a stable one is
                            // negative.
                            ASSERT_TRUE(std::isfinite(f.tau) && f.tau < 0);
                        }
                        captured([&] {
                            bode_calc(f);
                            f.step_calc();
                        });
                        for (int i = 0; i < grid_points; i++)
                            ASSERT_TRUE(std::isfinite(f.freq_resp[i]) && std::isfinite(f.step_resp[i])) << i;
                        designs++;
                    }
    // Guards against skips that empty the sweep. Low-pass and high-pass give 8 orders * 3
    // frequencies * 5 shape and ripple choices = 120 designs each and the band-pass 57, so 297
    // run.
    EXPECT_GT(designs, 250);
}

// The ends of the accepted ranges still give finite designs whose responses
// keep their normalisation (peak exactly 1), or a clean refusal by the normalisation.
TEST(Calculate, RangeEndsAreFiniteOrRefused) {
    const design rows[] = {
        {Lowpass, Butterworth, 10, 1e-30}, {Highpass, Bessel, 10, 1e30}, {Highpass, Chebyshev, 9, 1e-30},
        {Bandpass, Chebyshev, 5, 1e30, 1e30 * 1e-12, 0.5}, {Bandpass, Butterworth, 4, 1e-30, 1e-30},
        {Bandpass, Bessel, 4, 1e-30, 1e-24}, {Bandpass, Butterworth, 4, 1.0, 1e6},
        {Lowpass, Chebyshev, 10, 1, 1, 1e-5}, {Lowpass, Chebyshev, 3, 1, 1, 1e-5},
        {Bandpass, Chebyshev, 2, 1, 0.5, 1e-5}, {Lowpass, Chebyshev, 10, 1, 1, 100},
        {Highpass, Chebyshev, 4, 1, 1, 100}, {Lowpass, Chebyshev, 3, 1, 1, 100},
    };
    for (const design &d : rows) {
        SCOPED_TRACE(testing::Message() << "class " << d.fclass << " shape " << d.sclass << " order " << d.poles
                                        << " f " << d.frequency << " bw " << d.bandwidth << " ripple " << d.ripple);
        TFilter &f = fresh();
        std::string refusal;
        calculate(f, d, &refusal);
        if (!refusal.empty()) {
            // Only a refusal by the normalisation is accepted, recognised by the start of its
            // message; a refusal for any other reason fails the test.
            EXPECT_EQ(refusal.rfind("The prototype cannot be normalised", 0), 0u) << refusal;
            continue;
        }
        captured([&] {
            bode_calc(f);
            f.step_calc();
        });
        double peak = 0;
        for (int i = 0; i < grid_points; i++) {
            ASSERT_TRUE(std::isfinite(f.freq_resp[i]) && std::isfinite(f.step_resp[i])) << i;
            // A high-pass step response can have its largest swing below zero, so its peak is
            // taken by magnitude, and sample 0 is left out. The other classes use the largest
            // signed value.
            if (d.fclass != Highpass) peak = std::max(peak, f.step_resp[i]);
            else if (i > 0) peak = std::max(peak, std::fabs(f.step_resp[i]));
        }
        // Exact on purpose: a finite nonzero number divided by itself is exactly 1 in floating
        // point, so a response scaled by its own peak needs no tolerance.
        EXPECT_EQ(peak, 1.0);
    }
}
