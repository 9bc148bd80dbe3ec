// Prototypes, transformations and responses against values computed once by
// scipy.signal (tests/engine/fixtures/make_fixtures.py). The tolerances are the
// algorithms' own: Chebyshev's asinh stops its Newton steps at a residual of
// 1e-3, Lin's method stops Bessel's at 1e-5 3.5^n, and the step response is
// a sum over 1000 samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Calcs.h"
#include "engine_support.h"
#include "engine/Responses.h"

using namespace engine_test;

namespace {

using poles = std::vector<std::complex<double>>;

// "# ..." lines are comments; every other line is words.
std::vector<std::vector<std::string>> fixture(const std::string &name) {
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/tests/engine/fixtures/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        rows.push_back(row);
    }
    return rows;
}

double number(const std::string &s) { return std::stod(s); }

// Poles by (shape or class, order, ripple).
std::map<std::tuple<std::string, int, double>, poles> pole_table(const std::string &name, bool with_ripple) {
    std::map<std::tuple<std::string, int, double>, poles> table;
    for (const auto &r : fixture(name)) {
        const size_t at = with_ripple ? 3 : 2;
        table[{r[0], int(number(r[1])), with_ripple ? number(r[2]) : 0}].emplace_back(number(r[at]),
                                                                                    number(r[at + 1]));
    }
    return table;
}

poles record_poles(const TFilter &f) {
    poles p;
    for (unsigned i = 0; i < f.poles; i++) p.push_back(f.st[i].pole);
    return p;
}

poles by_imaginary_part(poles p) {
    std::stable_sort(p.begin(), p.end(), [](auto a, auto b) {
        return a.imag() != b.imag() ? a.imag() > b.imag() : a.real() < b.real();
    });
    return p;
}

// Largest |got - want| / |want| over the list (both lists the same length).
double worst(const poles &got, const poles &want) {
    EXPECT_EQ(got.size(), want.size());
    double w = 0;
    for (size_t i = 0; i < std::min(got.size(), want.size()); i++)
        w = std::max(w, std::abs(got[i] - want[i]) / std::abs(want[i]));
    return w;
}

}  // namespace

TEST(IndependentValues, Prototypes) {
    const double tolerance[] = {2e-3, 1e-13, 2e-3};   // Bessel, Butterworth, Chebyshev
    for (const auto &[key, want] : pole_table("prototypes.txt", true)) {
        const auto &[shape, n, ripple] = key;
        SCOPED_TRACE(shape + " " + std::to_string(n) + " " + std::to_string(ripple));
        TFilter f;
        f.poles = n;
        f.ripple = ripple;
        shape_class sc = shape == "bessel" ? Bessel : shape == "butterworth" ? Butterworth : Chebyshev;
        captured([&] {
            if (sc == Bessel) {
                EXPECT_FALSE(f.bessel());
                f.sort();
            } else if (sc == Butterworth) {
                f.butterworth();
            } else {
                f.chebyshev();
            }
        });
        EXPECT_LT(worst(record_poles(f), want), tolerance[sc]);
    }
}

// The exact Butterworth prototype through transform at 1 kHz (100 Hz wide).
TEST(IndependentValues, Transformations) {
    auto prototypes = pole_table("prototypes.txt", true);
    const std::pair<const char *, filter_class> classes[] = {
        {"lowpass", Lowpass}, {"highpass", Highpass}, {"bandpass", Bandpass}};
    for (const auto &[key, want] : pole_table("transformations.txt", false)) {
        const auto &[name, n, unused] = key;
        SCOPED_TRACE(name + " " + std::to_string(n));
        TFilter f;
        for (const auto &[c, fc] : classes)
            if (name == c) f.fclass = fc;
        f.poles = n;
        f.frequency = 1000;
        f.bandwidth = 100;
        f.type = 'P';
        const poles &p = prototypes[{"butterworth", n, 0}];
        for (int i = 0; i < n; i++) f.st[i].pole = p[i];
        captured([&] { EXPECT_FALSE(f.transform()); });
        EXPECT_LT(worst(by_imaginary_part(record_poles(f)), want), 1e-12);
    }
}

// The 4-pole Butterworth stages: |H| on the grid and the step response.
TEST(IndependentValues, Responses) {
    std::map<std::string, std::vector<std::vector<std::string>>> rows;
    for (const auto &r : fixture("responses.txt")) rows[r[0]].push_back(r);
    for (const auto &[name, lines] : rows) {
        SCOPED_TRACE(name);
        TFilter f;
        f.fclass = name == "lowpass" ? Lowpass : Highpass;
        f.frequency = 1000;
        f.poles = 4;
        int stage = 0;
        for (const auto &r : lines)
            if (r[1] == "stage") {
                f.st[stage].T = number(r[2]);
                f.st[stage].q = number(r[3]);
                stage++;
            }
        ASSERT_EQ(stage, 2);
        bode_calc(f);
        f.step_calc();
        double bode = 0, step = 0;
        for (const auto &r : lines) {
            if (r[1] == "stage") continue;
            const int i = int(number(r[2]));
            const double want = number(r[3]);
            if (r[1] == "bode") bode = std::max(bode, std::abs(f.freq_resp[i] - want) / std::max(want, 1e-300));
            else step = std::max(step, std::abs(f.step_resp[i] - want));
        }
        EXPECT_LT(bode, 1e-12);
        EXPECT_LT(step, 2e-2);   // a rectangle rule over 1000 samples: 1.6e-2 at worst here
    }
}
