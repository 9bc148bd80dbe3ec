// The prototypes with zeros and the Bessel orders outside Lin's table against
// scipy.signal (cheby2, ellip and besselap, tests/engine/fixtures/make_fixtures.py),
// and the low orders against their closed forms.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Calcs.h"
#include "engine/Zero_prototypes.h"
#include "io/Constants.h"
#include "engine_support.h"

using namespace engine_test;

namespace {

using roots = std::vector<std::complex<double>>;
using design_key = std::tuple<std::string, int, double, double>;   // shape, order, ripple, stopband

struct pole_zero {
    roots poles, zeros;
};

std::map<design_key, pole_zero> fixture_designs() {
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/tests/engine/fixtures/zero_prototypes.txt");
    EXPECT_TRUE(in);
    std::map<design_key, pole_zero> table;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string shape, kind;
        double n, ripple, stopband, re, im;
        words >> shape >> n >> ripple >> stopband >> kind >> re >> im;
        pole_zero &d = table[{shape, int(n), ripple, stopband}];
        (kind == "pole" ? d.poles : d.zeros).emplace_back(re, im);
    }
    return table;
}

// The prototype as the design makes it: generated, then sorted.
pole_zero prototype(const design_key &key) {
    const std::string shape = std::get<0>(key);
    TFilter f;
    f.poles = std::get<1>(key);
    f.ripple = std::get<2>(key);
    f.stopband = std::get<3>(key);
    captured([&] {
        if (shape == "bessel") EXPECT_FALSE(f.bessel());
        else if (shape == "elliptic") f.elliptic();
        else f.inverse_chebyshev();
        f.sort();
        f.sort_zeros();
    });
    pole_zero d;
    for (unsigned i = 0; i < f.poles; i++) d.poles.push_back(f.st[i].pole);
    for (unsigned i = 0; i < f.zeroes; i++) d.zeros.push_back(f.st[i].zero);
    return d;
}

double worst(const roots &got, const roots &want) {
    EXPECT_EQ(got.size(), want.size());
    double w = 0;
    for (size_t i = 0; i < std::min(got.size(), want.size()); i++)
        w = std::max(w, std::abs(got[i] - want[i]) / std::abs(want[i]));
    return w;
}

}  // namespace

TEST(ZeroPrototypes, AgainstScipyToOnePartInABillion) {
    const auto designs = fixture_designs();
    EXPECT_GT(designs.size(), 100u);
    double worst_pole = 0, worst_zero = 0;
    for (const auto &[key, want] : designs) {
        SCOPED_TRACE(std::get<0>(key) + " order " + std::to_string(std::get<1>(key)) + " ripple " +
                     std::to_string(std::get<2>(key)) + " stopband " + std::to_string(std::get<3>(key)));
        const pole_zero got = prototype(key);
        const double p = worst(got.poles, want.poles), z = worst(got.zeros, want.zeros);
        EXPECT_LT(p, 1e-9);
        EXPECT_LT(z, 1e-9);
        worst_pole = std::max(worst_pole, p);
        worst_zero = std::max(worst_zero, z);
    }
    RecordProperty("worst_pole_error", std::to_string(worst_pole));
    RecordProperty("worst_zero_error", std::to_string(worst_zero));
    std::cout << "worst relative error: poles " << worst_pole << ", zeros " << worst_zero << "\n";
}

// Order 1 with its -3 dB point at 1 rad/s: 1 / (1 + 1/p^2) = 10^-0.3; the
// order 2 Bessel polynomial s^2 + 3 s + 3 (unit delay): -3/2 +- j sqrt(3)/2.
TEST(ZeroPrototypes, LowOrdersHaveTheirClosedForms) {
    struct row {
        shape_class shape;
        unsigned order;
        std::complex<double> pole;   // the upper one
    } rows[] = {
        {InverseChebyshev, 1, {-1 / std::sqrt(std::pow(10, 0.3) - 1), 0}},
        {Elliptic, 1, {-1 / std::sqrt(std::pow(10, 0.3) - 1), 0}},
        {Bessel, 1, {-1, 0}},
        {Bessel, 2, {-1.5, std::sqrt(3.0) / 2}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.shape) + " " + std::to_string(r.order));
        TFilter f;
        f.poles = r.order;
        f.ripple = 0.5;
        f.stopband = 40;
        captured([&] {
            if (r.shape == Bessel) EXPECT_FALSE(f.bessel());
            else if (r.shape == Elliptic) f.elliptic();
            else f.inverse_chebyshev();
        });
        EXPECT_LT(std::abs(f.st[0].pole - r.pole), 1e-13);
        EXPECT_EQ(f.zeroes, 0u);
    }
}

// The elliptic -3 dB point comes from halving [1, 1/k] with its outcome
// known away from the crossing; every step must fall as the halving that
// tests each point puts it. Its w3 and first pole, bit for bit, as that plain
// halving gave them.
TEST(ZeroPrototypes, EllipticThreeDbPointAsThePlainHalvingsBitForBit) {
    struct row {
        unsigned order;
        double ripple, stopband, w3, first_pole_re;
    } rows[] = {
        {1, 0.5, 40, 0x1.6d90f00adbc6ep+1, -0x1.009bcc5bb87ccp+0},
        {2, 0.01, 20, 0x1.93a629f18eccep+1, -0x1.5635ae444dcbep-1},
        {3, 1, 60, 0x1.17a03a25873e4p+0, -0x1.c7281b0b14147p-3},
        {5, 0.5, 63, 0x1.0c94b4da9d642p+0, -0x1.6f1676c0b9471p-4},
        {8, 2.9, 30, 0x1.0000c4ceaa936p+0, -0x1.9c01b2758ff3ap-11},
        {12, 0.0001, 120, 0x1.17f0111802e0ep+0, -0x1.62da4fbb07f42p-5},
        {17, 0.1, 200, 0x1.01fba82810bdap+0, -0x1.35dfe6b62f79cp-7},
        {20, 1, 60, 0x1.000070c30f8c8p+0, -0x1.35d2de7927a0fp-16},
        {20, 0.01, 300, 0x1.03c255ca55602p+0, -0x1.8fced915ea872p-7},
    };
    for (const row &r : rows) {
        std::complex<double> p[max_poles], z[max_poles];
        unsigned zeros = 0;
        const elliptic_scale e = elliptic_prototype(r.order, r.ripple, r.stopband, p, z, zeros);
        EXPECT_EQ(e.w3, r.w3) << r.order << " " << r.ripple << " " << r.stopband;
        EXPECT_EQ(p[0].real(), r.first_pole_re) << r.order << " " << r.ripple << " " << r.stopband;
    }
}
