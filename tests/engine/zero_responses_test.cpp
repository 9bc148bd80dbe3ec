// Designs with zeros through the whole pipeline: the stages' notches give
// back the pole-zero list (whose values the prototype test checks against
// scipy), the simulated step follows the exact one, and the op-amp
// circuits refuse what they cannot build.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Calcs.h"
#include "io/Constants.h"
#include "cli/Design_command.h"
#include "engine_support.h"
#include "engine/Responses.h"

using namespace engine_test;

namespace {

struct zero_design {
    const char *what;
    design d;
    double stopband;
};

const zero_design designs[] = {
    {"elliptic low-pass 5", {Lowpass, Elliptic, 5, 1000, 100, 0.5}, 60},
    {"elliptic low-pass 6", {Lowpass, Elliptic, 6, 1000, 100, 0.1}, 50},
    {"elliptic high-pass 5", {Highpass, Elliptic, 5, 1000, 100, 1}, 40},
    {"elliptic band-pass 4", {Bandpass, Elliptic, 4, 1000, 300, 0.5}, 40},
    {"inverse Chebyshev low-pass 7", {Lowpass, InverseChebyshev, 7, 1000}, 40},
    {"inverse Chebyshev high-pass 20", {Highpass, InverseChebyshev, 20, 1000}, 80},
    {"inverse Chebyshev band-pass 3", {Bandpass, InverseChebyshev, 3, 1000, 200}, 30},
    {"elliptic band-stop 3", {Bandstop, Elliptic, 3, 1000, 300, 0.5}, 40},
    {"Butterworth band-stop 4", {Bandstop, Butterworth, 4, 1000, 200}, 40},
};

TFilter designed(const zero_design &z) {
    TFilter f = pristine();
    set(f, z.d);
    f.stopband = z.stopband;
    std::string refusal;
    captured([&] {
        refusal = f.Calculate().message();
        bode_calc(f);
        f.step_calc();
    });
    EXPECT_EQ(refusal, "");
    return f;
}

// |H| from the record's own poles and zeros, up to a constant.
double list_gain(const TFilter &f, double hz) {
    const std::complex<double> s(0, two_pi * hz);
    std::complex<double> h = 1;
    for (unsigned i = 0; i < f.poles; i++) h /= s - f.st[i].pole;
    for (unsigned i = 0; i < f.zeroes; i++) h *= s - f.st[i].zero;
    return std::abs(h);
}

// The step response of the record's poles and zeros by partial fractions,
// y(t) = H(0) + sum Res[H(s)/s, p] e^(p t), divided by its peak as the
// simulated one is (high-pass: the largest magnitude after the first sample).
std::vector<double> list_step(const TFilter &f) {
    using wide = std::complex<long double>;
    std::vector<wide> residues;
    for (unsigned k = 0; k < f.poles; k++) {
        const wide p = f.st[k].pole;
        wide r = 1.0L / p;
        for (unsigned i = 0; i < f.zeroes; i++) r *= p - wide(f.st[i].zero);
        for (unsigned j = 0; j < f.poles; j++)
            if (j != k) r /= p - wide(f.st[j].pole);
        residues.push_back(r);
    }
    wide dc = 1;
    for (unsigned i = 0; i < f.zeroes; i++) dc *= -wide(f.st[i].zero);
    for (unsigned j = 0; j < f.poles; j++) dc /= -wide(f.st[j].pole);
    std::vector<double> y(grid_points);
    double peak = 0;
    for (int i = 0; i < grid_points; i++) {
        const long double t = static_cast<long double>(i) * f.tmax / grid_points;
        wide v = dc;
        for (unsigned k = 0; k < f.poles; k++) v += residues[k] * std::exp(wide(f.st[k].pole) * t);
        y[i] = static_cast<double>(v.real());
        if ((f.fclass != Highpass || i > 0) && std::fabs(y[i]) > peak) peak = std::fabs(y[i]);
    }
    for (double &v : y) v /= peak;
    return y;
}

}  // namespace

TEST(ZeroResponses, TheNotchStagesGiveThePoleZeroList) {
    for (const zero_design &z : designs) {
        SCOPED_TRACE(z.what);
        const TFilter f = designed(z);
        unsigned notches = 0;
        for (unsigned i = 0; i < f.poles / 2; i++) notches += f.st[i].Tz > 0;
        unsigned axis_zeros = 0;
        for (unsigned i = 0; i < f.zeroes; i++) axis_zeros += f.st[i].zero.imag() > 0;
        EXPECT_EQ(notches, axis_zeros);
        // The ratio to the list's gain is the same at every frequency but the zeros themselves.
        double ratio = 0;
        for (int i = 1; i < grid_points; i += 7) {
            const double hz = i * f.fmax / grid_points, list = list_gain(f, hz);
            if (!(list > 1e-12 * f.freq_resp[i]) || f.freq_resp[i] < 1e-9) continue;
            if (ratio == 0) ratio = f.freq_resp[i] / list;
            EXPECT_NEAR(f.freq_resp[i] / list / ratio, 1, 1e-9) << hz;
        }
        // 3 dB below the pass band's peak at the design frequency; the stages' gain is 1
        // at 0 Hz (high-pass: at infinity), an even elliptic's trough, the ripple below its peak.
        const double peak = z.d.sclass == Elliptic && z.d.poles % 2 == 0 ? std::pow(10, z.d.ripple / 20) : 1;
        if (z.d.fclass == Lowpass || z.d.fclass == Highpass) {
            EXPECT_NEAR(f.freq_resp[500], peak * std::pow(10, -3.0 / 20), 1e-9);
        }
        if (z.d.fclass == Lowpass || z.d.fclass == Bandstop) { EXPECT_NEAR(f.freq_resp[0], 1, 1e-12); }
        if (z.d.fclass == Bandstop) { EXPECT_LT(f.freq_resp[500], 1e-6); }   // the notch at the centre
    }
}

// "pfile.z" reads as before, the transformed list's dump, and then names
// each stage's notch: "Stage i: fz = <Hz>", the frequency of one of the
// list's zeros on the axis, 6 digits.
TEST(ZeroResponses, PoleFileNamesEachStagesNotch) {
    for (const zero_design &z : designs) {
        SCOPED_TRACE(z.what);
        const TFilter f = designed(z);
        const std::string file = read("pfile.z"), dump = f.pole_dump(f.type);
        ASSERT_EQ(file.substr(0, dump.size()), dump);
        std::istringstream rest(file.substr(dump.size()));
        unsigned lines = 0;
        for (std::string line; std::getline(rest, line); lines++) {
            SCOPED_TRACE(line);
            unsigned stage = 0;
            double fz = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "Stage %u: fz = %lf", &stage, &fz), 2);
            ASSERT_LT(stage, f.poles / 2);
            EXPECT_NEAR(fz * two_pi * f.st[stage].Tz, 1, 5e-6);
            double nearest = 1e300;
            for (unsigned i = 0; i < f.zeroes; i++) nearest = std::fmin(nearest, std::fabs(f.st[i].zero.imag() / two_pi / fz - 1));
            EXPECT_LT(nearest, 5e-6);
        }
        unsigned notches = 0;
        for (unsigned i = 0; i < f.poles / 2; i++) notches += f.st[i].Tz > 0;
        EXPECT_EQ(lines, notches);
    }
}

TEST(ZeroResponses, SimulatedStepFollowsTheExactOne) {
    for (const zero_design &z : designs) {
        SCOPED_TRACE(z.what);
        const TFilter f = designed(z);
        const std::vector<double> exact = list_step(f);
        // The rectangle rule's error over 1000 samples, past the first ones, as
        // large as the all-pole designs': a band-pass rings through 17 to 25
        // cycles of its centre there (a Butterworth band-pass of order 4, 300 Hz
        // wide, is 0.057 from its exact step; a notch's zeros add their phase).
        const bool band = z.d.fclass == Bandpass || z.d.fclass == Bandstop;
        const double tolerance = band ? 0.15 : z.d.fclass == Highpass ? 3e-2 : 1e-2;
        for (int i = 5; i < grid_points; i++) EXPECT_NEAR(f.step_resp[i], exact[i], tolerance) << i;
    }
}

// Band-stop designs against scipy's lp2bs_zpk of the prototypes rescaled to
// their -3 dB point (tests/engine/fixtures/make_fixtures.py).
TEST(ZeroResponses, BandStopAgainstScipy) {
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/tests/engine/fixtures/band_stop.txt");
    ASSERT_TRUE(in);
    struct lists {
        std::vector<std::complex<double>> poles, zeros;
    };
    std::map<std::tuple<std::string, int, double, double, double>, lists> table;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string shape, kind;
        double n, ripple, stopband, bandwidth, re, im;
        words >> shape >> n >> ripple >> stopband >> bandwidth >> kind >> re >> im;
        lists &l = table[{shape, int(n), ripple, stopband, bandwidth}];
        (kind == "pole" ? l.poles : l.zeros).emplace_back(re, im);
    }
    ASSERT_EQ(table.size(), 4u);
    for (const auto &[key, want] : table) {
        const auto &[shape, n, ripple, stopband, bandwidth] = key;
        SCOPED_TRACE(shape + " " + std::to_string(n));
        const zero_design z{"", {Bandstop, shape == "elliptic" ? Elliptic : InverseChebyshev, unsigned(n), 1000,
                                 bandwidth, ripple}, stopband};
        const TFilter f = designed(z);
        ASSERT_EQ(f.poles, want.poles.size());
        ASSERT_EQ(f.zeroes, want.zeros.size());
        // Both lists by descending imaginary part.
        for (unsigned i = 0; i < f.poles; i++)
            EXPECT_LT(std::abs(f.st[i].pole - want.poles[i]) / std::abs(want.poles[i]), 1e-9) << i;
        for (unsigned i = 0; i < f.zeroes; i++)
            EXPECT_LT(std::abs(f.st[i].zero - want.zeros[i]) / std::abs(want.zeros[i]), 1e-9) << i;
    }
}

TEST(ZeroResponses, TheCircuitsRefuseNotchesAndChangeNothing) {
    for (const char *circuit : {"Sallen and Key", "Rauch"}) {
        SCOPED_TRACE(circuit);
        TFilter f = pristine();
        controls c{"Low-pass", "Elliptic", circuit, "1000", "100000", "5", "0.5", "300", "Exact", "", "60"};
        const TFilter before = f;
        command_outcome out;
        captured([&] { out = design_command(f, "Syn\n", c); });
        EXPECT_EQ(out.refusal, std::string("The ") + circuit +
                                   " circuit cannot build the zeros of this design (its stages have notches): "
                                   "choose the State variable circuit, which builds them, or an all-pole "
                                   "response (Bessel, Butterworth or Chebyshev).\n");
        expect_same_record(f, before);
        // An elliptic design of order 1 has no zeros: it is built.
        c.order = "1";
        captured([&] { out = design_command(f, "Syn\n", c); });
        EXPECT_EQ(out.refusal, "");
    }
}
