// The order table of a mask: each response's order against scipy's
// (tests/engine/fixtures/orders.txt), every design it picks built by the design
// command and measured on its own poles and zeros, and Bessel's order
// against a search of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "cli/Design_command.h"
#include "engine/Least_order.h"
#include "engine/Mask.h"
#include "engine/Order_table.h"
#include "orders_fixture.h"
#include "support/files.h"
#include "engine/Enum_words.h"

namespace {

using cplx = std::complex<double>;

// How near its ceiling an exact order may be for the program's own
// normalisation to fall short at the ceiling.
constexpr double borderline_order = 0.02;

int row_of(shape_class s) { return static_cast<int>(std::find(table_order, table_order + table_responses, s) - table_order); }

// The prototype orders the design checks allow.
int highest_order(filter_class c) { return c == Bandpass || c == Bandstop ? max_poles / 2 : max_poles; }

TEST(OrderTable, OrdersAreScipysOrOneAboveWhereTheBuiltDesignFellShort) {
    int rows = 0, raised = 0;
    for (const orders_fixture::row &f : orders_fixture::rows()) {
        if (highest_order(f.c) < 1) continue;
        const order_row &row = make_order_table(f.c, SallKey, f.m).rows[row_of(f.s)];
        const int limit = std::min(highest_order(f.c), max_mask_order);
        rows++;
        if (f.scipy_order > limit) {
            EXPECT_EQ(row.design.order, 0) << f.line;
            continue;
        }
        if (row.raised) {
            raised++;
            EXPECT_EQ(row.design.order, f.scipy_order + 1) << f.line;
            // Only where the odd order's real pole cannot span the band, or
            // where scipy's order meets the mask by a hair.
            const bool band = f.c == Bandpass || f.c == Bandstop;
            const double exact =
                exact_order(f.s, f.m.ap_db, f.m.as_db, prototype_requirement_of(f.c, f.m).omega_s);
            EXPECT_TRUE((band && f.scipy_order % 2 == 1) || exact > f.scipy_order - borderline_order)
                << f.line << "  exact order " << exact;
        } else {
            // none where the order above scipy's is beyond the class's
            EXPECT_TRUE(row.design.order == f.scipy_order || (row.design.order == 0 && f.scipy_order == limit))
                << f.line;
        }
        if (row.design.order) {
            EXPECT_GE(row.verdict.margin_pass_db, 0) << f.line;
            EXPECT_GE(row.verdict.margin_stop_db, 0) << f.line;
        }
    }
    std::cout << raised << " of " << rows << " rows raised\n";
}

const char *class_text(filter_class c) { return class_spellings.rows[c].text; }
const char *shape_text(shape_class s) { return response_spellings.rows[s].text; }

std::string exact(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

// The attenuation of the record's design below its peak at n frequencies
// spread on a log scale over [lo, hi], from its own poles and zeros in rad/s.
std::vector<double> gains(const TFilter &f, double lo, double hi, int n) {
    std::vector<double> g(n);
    for (int i = 0; i < n; i++) {
        const double hz = lo * std::pow(hi / lo, static_cast<double>(i) / (n - 1));
        const cplx s(0.0, 2 * M_PI * hz);
        double r = 1;
        for (unsigned k = 0; k < f.poles; k++) r /= std::abs(s - f.st[k].pole);
        for (unsigned k = 0; k < f.zeroes; k++) r *= std::abs(s - f.st[k].zero);
        g[i] = r;
    }
    return g;
}

constexpr int band_points = 2000;
constexpr double decades_beyond = 3;
constexpr double sampling_db = 1e-3;

struct built_margins {
    double pass, stop;
};

// The pass band and stop band each at 2000 frequencies, the attenuation
// taken below the largest gain over the pass band.
built_margins measure(const TFilter &f, filter_class c, const filter_mask &m) {
    const double far = std::pow(10.0, decades_beyond);
    std::vector<std::pair<double, double>> pass, stop;
    switch (c) {
    case Lowpass:
        pass = {{m.pass[0] / far, m.pass[0]}};
        stop = {{m.stop[0], m.stop[0] * far}};
        break;
    case Highpass:
        pass = {{m.pass[0], m.pass[0] * far}};
        stop = {{m.stop[0] / far, m.stop[0]}};
        break;
    case Bandpass:
        pass = {{m.pass[0], m.pass[1]}};
        stop = {{m.stop[0] / far, m.stop[0]}, {m.stop[1], m.stop[1] * far}};
        break;
    default:
        pass = {{m.pass[0] / far, m.pass[0]}, {m.pass[1], m.pass[1] * far}};
        stop = {{m.stop[0], m.stop[1]}};
    }
    std::vector<double> in_pass, in_stop;
    for (auto b : pass)
        for (double g : gains(f, b.first, b.second, band_points)) in_pass.push_back(g);
    for (auto b : stop)
        for (double g : gains(f, b.first, b.second, band_points)) in_stop.push_back(g);
    const double peak = *std::max_element(in_pass.begin(), in_pass.end());
    const double low_pass = *std::min_element(in_pass.begin(), in_pass.end());
    const double high_stop = *std::max_element(in_stop.begin(), in_stop.end());
    return {m.ap_db - 20 * std::log10(peak / low_pass), 20 * std::log10(peak / high_stop) - m.as_db};
}

struct mask_case {
    filter_class c;
    filter_mask m;
};

// Low, high and band classes, narrow and wide, Ap 0.01 to 3 dB, As 20 to 120 dB.
const mask_case designed_masks[] = {
    {Lowpass, {{1000, 0}, {2000, 0}, 0.5, 60}},
    {Lowpass, {{1000, 0}, {1500, 0}, 0.1, 40}},
    {Lowpass, {{50, 0}, {5000, 0}, 0.01, 120}},
    {Lowpass, {{1000, 0}, {5000, 0}, 1, 30, 2}},
    {Lowpass, {{3.3e6, 0}, {4.1e6, 0}, 3, 20}},
    {Lowpass, {{1000, 0}, {200000, 0}, 0.001, 48.58}},
    {Highpass, {{2000, 0}, {1000, 0}, 1, 40}},
    {Highpass, {{1100, 0}, {1000, 0}, 3, 20}},
    {Highpass, {{300, 0}, {20, 0}, 0.01, 80}},
    {Bandpass, {{900, 1100}, {500, 2000}, 0.5, 40}},
    {Bandpass, {{990, 1010}, {900, 1100}, 0.1, 30}},
    {Bandpass, {{100, 10000}, {10, 100000}, 1, 60}},
    {Bandstop, {{500, 2000}, {900, 1100}, 0.5, 40}},
    {Bandstop, {{100, 10000}, {900, 1100}, 1, 20}},
};

bool program_designs(filter_class c, shape_class s) {
    TFilter f;
    controls k;
    read_controls(f, k);
    k.type = class_text(c);
    k.type2 = shape_text(s);
    read_controls(f, k);
    return f.fclass == c && f.sclass == s;
}

// Every row, the chosen one among them, as the design command builds it
// from the row's controls.
TEST(OrderTable, EveryRowBuiltByTheDesignCommandMeetsItsMask) {
    test_support::scratch_directory dir;
    int built = 0;
    for (const mask_case &mc : designed_masks) {
        ASSERT_FALSE(check_mask(mc.c, mc.m));
        const order_table t = make_order_table(mc.c, SallKey, mc.m);
        EXPECT_GE(t.chosen, 0) << class_text(mc.c) << " " << mc.m.pass[0];
        for (const order_row &row : t.rows) {
            const design_point &d = row.design;
            if (d.order == 0 || !program_designs(mc.c, d.shape)) continue;
            controls k;
            k.type = class_text(mc.c);
            k.type2 = shape_text(d.shape);
            k.circuit = "Sallen and Key";
            k.freq = exact(d.freq);
            k.samplingfreq = "1000000";
            k.order = std::to_string(d.order);
            k.ripple = exact(d.ripple_db);
            k.bandwidth = exact(d.bandwidth);
            k.stopband = exact(d.stopband_db);
            TFilter f;
            command_outcome out;
            test_support::captured([&] { out = design_command(f, "F-d\n", k); });
            const std::string what = std::string(class_text(mc.c)) + " " + shape_text(d.shape) + " order " +
                                     k.order + " pass " + exact(mc.m.pass[0]);
            ASSERT_EQ(out.refusal, "") << what;
            ASSERT_EQ(f.frequency, d.freq) << what;
            const built_margins b = measure(f, mc.c, mc.m);
            EXPECT_GE(b.pass, -1e-9) << what;
            EXPECT_GE(b.stop, -1e-9) << what;
            // The table's margins are the samples' within what the samples
            // miss of the ripple's peaks.
            EXPECT_NEAR(row.verdict.margin_pass_db, b.pass, sampling_db) << what;
            EXPECT_NEAR(row.verdict.margin_stop_db, b.stop, sampling_db) << what;
            built++;
        }
    }
    EXPECT_GT(built, 0);
}

// Bessel by a search of its own: the reverse Bessel polynomial's
// coefficients a_k = (2n - k)! / (2^(n-k) k! (n - k)!), its 3 dB point by
// halving, and the least order for which some scale on a grid of 4000 puts
// the pass edge at most Ap and the stop edge at least As down, with the
// delay at the pass edge within the limit of the delay at 0.
double bessel_coefficient(int n, int k) {
    double a = 1;
    for (int i = n - k + 1; i <= 2 * n - k; i++) a *= i;   // (2n-k)!/(n-k)!
    for (int i = 1; i <= k; i++) a /= i;
    return a / std::pow(2.0, n - k);
}

cplx bessel_at(int n, cplx s) {
    cplx r = 0;
    for (int k = n; k >= 0; k--) r = r * s + bessel_coefficient(n, k);
    return r;
}

double bessel_db(int n, double w) { return 20 * std::log10(std::abs(bessel_at(n, {0, w})) / bessel_coefficient(n, 0)); }

// -d arg / dw by a central difference.
double bessel_delay(int n, double w) {
    const double h = 1e-6 * std::max(w, 1e-3);
    return -(std::arg(1.0 / bessel_at(n, {0, w + h})) - std::arg(1.0 / bessel_at(n, {0, std::max(0.0, w - h)}))) /
           (w + h - std::max(0.0, w - h));
}

int brute_bessel_order(double ap, double as, double ws, double delay_pct) {
    for (int n = 1; n <= max_poles; n++) {
        for (int i = 0; i < 4000; i++) {
            const double x = 1e-2 * std::pow(1e3, i / 3999.0);   // the pass edge in rad/s
            if (bessel_db(n, x) > ap || bessel_db(n, x * ws) < as) continue;
            if (delay_pct > 0 && 100 * (1 - bessel_delay(n, x) / bessel_delay(n, 0)) > delay_pct) continue;
            return n;
        }
    }
    return 0;
}

TEST(OrderTable, BesselOrderEqualsASearchOverScales) {
    struct bessel_case {
        double ap, as, ws, delay_pct;
    };
    const bessel_case cases[] = {
        {1, 20, 3, 0}, {0.5, 30, 4, 0}, {3, 40, 3, 0}, {1, 30, 5, 0},    {0.1, 40, 8, 0},
        {1, 20, 3, 1}, {1, 20, 3, 0.1}, {0.5, 30, 4, 0.01}, {3, 60, 6, 0}, {1, 60, 3, 0},
    };
    for (const bessel_case &b : cases) {
        const filter_mask m{{1000, 0}, {1000 * b.ws, 0}, b.ap, b.as, b.delay_pct};
        const order_row &row = make_order_table(Lowpass, SallKey, m).rows[row_of(Bessel)];
        EXPECT_EQ(row.design.order, brute_bessel_order(b.ap, b.as, b.ws, b.delay_pct))
            << b.ap << " " << b.as << " " << b.ws << " " << b.delay_pct;
        if (row.design.order && b.delay_pct > 0) { EXPECT_LE(row.verdict.delay_pct, b.delay_pct); }
    }
}

// The program's Bessel roots of orders 3 to 10 come from its table, whose
// |H(0)|^2 / |H(jx)|^2 has an x^2 coefficient up to 0.1 % below the exact
// 1/(2n - 1). A bound on the pass edge from the exact one fell short of the
// edge and took order 9 here for out of reach (the table said 10); order 9
// meets the mask, and EveryRowBuiltByTheDesignCommandMeetsItsMask builds it.
TEST(OrderTable, BesselStopEdgeBoundIsTheProgramsOwnRoots) {
    const filter_mask m{{1000, 0}, {200000, 0}, 0.001, 48.58};
    const order_row &row = make_order_table(Lowpass, SallKey, m).rows[row_of(Bessel)];
    EXPECT_EQ(row.design.order, 9);
    EXPECT_GE(row.verdict.margin_pass_db, 0);
    EXPECT_GE(row.verdict.margin_stop_db, 0);
}

TEST(OrderTable, ChoosesTheLeastOrderAndTheFlattestDelayOfATie) {
    // 0.5 dB to 1 kHz, 60 dB from 2 kHz: elliptic 5 has the least order, but
    // Sallen-Key does not build its notches; inverse Chebyshev ties with
    // Chebyshev at 7. Among the rows the circuit builds, Chebyshev 7; the
    // Discrete circuit builds them all, and elliptic 5.
    const order_table t = make_order_table(Lowpass, SallKey, {{1000, 0}, {2000, 0}, 0.5, 60});
    EXPECT_EQ(t.rows[row_of(Elliptic)].design.order, 5);
    EXPECT_EQ(t.rows[row_of(Elliptic)].opamps, -1);
    ASSERT_EQ(t.chosen, row_of(Chebyshev));
    // The state-variable circuit builds the notches: elliptic 5, four
    // op-amps in each of its two second-order stages.
    const order_table sv = make_order_table(Lowpass, StateVariable, {{1000, 0}, {2000, 0}, 0.5, 60});
    ASSERT_EQ(sv.chosen, row_of(Elliptic));
    EXPECT_EQ(sv.rows[sv.chosen].opamps, 8);
    // A band-pass of order 3 for the four: of Butterworth and Chebyshev, the
    // Butterworth's delay is the flatter.
    const order_table band = make_order_table(Bandpass, Rauch, {{900, 1100}, {500, 2000}, 0.5, 40});
    ASSERT_EQ(band.chosen, row_of(Butterworth));
    for (const order_row &row : band.rows) {
        if (row.design.order == 0 || row.opamps < 0) continue;
        EXPECT_GE(row.design.order, band.rows[band.chosen].design.order);
        if (row.design.order == band.rows[band.chosen].design.order) {
            EXPECT_GE(row.verdict.delay_pct, band.rows[band.chosen].verdict.delay_pct);
        }
        EXPECT_EQ(row.opamps, row.design.order) << "one op-amp per band-pass section";
    }
    const order_table discrete = make_order_table(Lowpass, ZDomain, {{1000, 0}, {2000, 0}, 0.5, 60});
    EXPECT_EQ(discrete.rows[row_of(Chebyshev)].opamps, 0);
    EXPECT_EQ(discrete.rows[row_of(Elliptic)].opamps, 0);
    EXPECT_EQ(discrete.chosen, row_of(Elliptic));
}

}  // namespace
