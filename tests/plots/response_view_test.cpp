// The log-frequency view and the exact step response against independent
// sources: the closed forms of a Butterworth filter, and scipy.signal.step.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Cascade_step.h"
#include "engine/Step_figures.h"
#include "plot_support.h"
#include "cli/Log_view_responses.h"
#include "io/Constants.h"

namespace {


controls butterworth_3(const char *type) {
    return {type, "Butterworth", "Sallen and Key", "1000", "100000", "3", "0.5", "300"};
}

void design(const controls &c) {
    testing::internal::CaptureStdout();
    command_outcome out = design_command(filter, "F-d\n", c);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.refusal, "");
}

struct butterworth_case {
    double x;    // frequency over the corner
};

// Third-order Butterworth, corner wc: |H|^2 = 1/(1 + x^6), phase
// -(atan x + atan2(x, 1 - x^2)), delay (2 + x^2 + 2 x^4)/((1 + x^6) wc).
// A high-pass is the low-pass at 1/x, its phase negated.
TEST(LogView, MatchesTheButterworthClosedForms) {
    for (const char *type : {"Low-pass", "High-pass"}) {
        design(butterworth_3(type));
        const bool high = std::string(type) == "High-pass";
        const double wc = 1 / filter.st[0].T;    // every Butterworth stage has the same T
        ASSERT_NEAR(filter.st[0].T, -filter.tau, 1e-15);
        pole_zero_set h = cascade_of(filter);
        for (double x : {0.01, 0.1, 0.5, 1.0, 2.0, 10.0, 100.0}) {
            SCOPED_TRACE(std::string(type) + " x = " + std::to_string(x));
            double u = high ? 1 / x : x;
            double db = -10 * std::log10(1 + std::pow(u, 6));
            double phase = -(std::atan(u) + std::atan2(u, 1 - u * u)) * 180 / pi;
            double delay = (2 + u * u + 2 * std::pow(u, 4)) / (1 + std::pow(u, 6)) / wc;
            if (high) {
                phase = -phase;
                delay *= u * u;    // d/dw of the phase at wc/w: the chain rule's (wc/w)^2 / wc
            }
            double w = x * wc;
            EXPECT_NEAR(20 * std::log10(std::abs(response_at(h, w))), db, 1e-9);
            EXPECT_NEAR(phase_at(h, w) * 180 / pi, phase, 1e-9);
            EXPECT_NEAR(group_delay_at(h, w), delay, 1e-12 * delay + 1e-20);
        }
    }
}

// The view's cursor in the middle sits on the design frequency, its -3 dB
// point (within the design's own normalisation, 0.1 %); the read-out says so.
TEST(LogView, MinusThreeDecibelsAtTheDesignFrequency) {
    for (const char *type : {"Low-pass", "High-pass"}) {
        SCOPED_TRACE(type);
        design(butterworth_3(type));
        log_span span = log_span_of(filter);
        EXPECT_DOUBLE_EQ(span.low, 10);
        EXPECT_DOUBLE_EQ(span.high, 100000);
        EXPECT_NEAR(log_frequency(span, 500), 1000, 1e-9);
        pole_zero_set h = cascade_of(filter);
        double previous = 0, crossing = 0;
        for (int i = 0; i <= 1000; i++) {
            double f = log_frequency(span, i), db = 20 * std::log10(std::abs(response_at(h, two_pi * f)));
            if (i > 0 && (db + 3.0103) * (previous + 3.0103) <= 0) crossing = f;
            previous = db;
        }
        EXPECT_NEAR(crossing, 1000, 1000 * 0.01);    // one grid step is 0.9 %
        const view_caches views = views_of(filter);    // as the view coming into the window computes them
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area_px, area_px);
        cairo_t *cr = cairo_create(s);
        plot_layout l = DrawBodeLog(cr, {area_px, area_px}, filter, 500, with_views(views));
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l[0].text, "f = 1.000 kHz: gain = -3.00 dB");    // the corner lies at 1000.8 Hz
        EXPECT_EQ(l[1].text.rfind("phase = ", 0), 0u) << l[1].text;
    }
}

// Band-pass: the span runs from two decades below the lower band edge to two
// above the upper one, the edges f1 f2 = f0^2 apart by the bandwidth.
TEST(LogView, BandPassSpanFollowsTheBandEdges) {
    design({"Band-pass", "Butterworth", "Sallen and Key", "1000", "100000", "2", "0.5", "300"});
    log_span span = log_span_of(filter);
    double f1 = span.low * 100, f2 = span.high / 100;
    EXPECT_NEAR(f2 - f1, 300, 1e-9);
    EXPECT_NEAR(f1 * f2, 1e6, 1e-6);
}

std::vector<std::string> data_lines(const std::string &path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') lines.push_back(l);
    return lines;
}

// The design whose controls begin a fixture line, and the record with the
// line's stages (which the designs must have).
TFilter fixture_design(std::istringstream &d) {
    controls c;
    c.circuit = "Sallen and Key";
    c.samplingfreq = "100000";
    c.ripple = "0.5";
    d >> c.type >> c.type2 >> c.freq >> c.order >> c.bandwidth;
    design(c);
    double tmax;
    unsigned poles;
    d >> tmax >> poles;
    TFilter f = filter;
    EXPECT_NEAR(filter.tmax, tmax, 1e-15 * tmax);
    EXPECT_EQ(filter.poles, poles);
    for (unsigned k = 0; k < poles / 2; k++) {
        d >> f.st[k].T >> f.st[k].q;
        EXPECT_NEAR(filter.st[k].T, f.st[k].T, 1e-12 * f.st[k].T);
        EXPECT_NEAR(filter.st[k].q, f.st[k].q, 1e-12 * f.st[k].q);
    }
    if (poles % 2 == 1) d >> f.tau;
    f.tmax = tmax;
    return f;
}

// The true step response, overshoot and settling time against
// scipy.signal.step on the same cascades: a 4th-order Butterworth low-pass
// overshoots by 10.8 %.
TEST(ExactStep, FiguresMatchScipy) {
    std::vector<std::string> designs = data_lines(TARNWICK_SOURCE_DIR "/tests/plots/step_exact_designs.txt");
    std::vector<std::string> expected = data_lines(TARNWICK_SOURCE_DIR "/tests/plots/step_figures_expected.txt");
    ASSERT_EQ(designs.size(), expected.size());
    bool butterworth_4 = false;
    for (size_t n = 0; n < designs.size(); n++) {
        SCOPED_TRACE(designs[n].substr(0, 40));
        std::istringstream d(designs[n]), e(expected[n]);
        TFilter f = fixture_design(d);
        std::string words;
        for (int w = 0; w < 5; w++) e >> words;
        std::string overshoot_word;
        double final_value, peak, peak_time, settling;
        e >> final_value >> overshoot_word >> peak >> peak_time >> settling;
        const step_figures s = step_figures_of(step_system(f), f.fclass);
        EXPECT_NEAR(s.final_value, final_value, 1e-12);
        if (overshoot_word == "nan") EXPECT_TRUE(std::isnan(s.overshoot));
        else EXPECT_NEAR(s.overshoot, std::stod(overshoot_word), 1e-7);
        EXPECT_NEAR(s.peak, peak, 1e-7 * std::fabs(peak));
        EXPECT_NEAR(s.peak_time, peak_time, 1e-5 * peak_time);    // a flat top: the time is ill-conditioned
        EXPECT_NEAR(s.settling_time, settling, 1e-6 * settling);
        if (designs[n].rfind("Low-pass Butterworth 1000 4 ", 0) == 0) {
            butterworth_4 = true;
            EXPECT_NEAR(s.overshoot, 0.108, 0.0005);
        }
    }
    EXPECT_TRUE(butterworth_4);
}

// A double pole has no partial fractions: no figures, rather than wrong ones.
TEST(ExactStep, NoFiguresForADoublePole) {
    pole_zero_set h;
    h.poles = {-1.0, -1.0};
    const step_figures s = step_figures_of(h, Lowpass);
    EXPECT_TRUE(std::isnan(s.overshoot));
    EXPECT_TRUE(std::isnan(s.settling_time));
}

// The closed-form step response against scipy.signal.step on the same
// cascades (tests/plots/step_exact_reference.py made the fixture), and the
// cascades are the ones the program designs from those controls.
TEST(ExactStep, MatchesScipyOnTheDesignsCascades) {
    std::vector<std::string> designs = data_lines(TARNWICK_SOURCE_DIR "/tests/plots/step_exact_designs.txt");
    std::vector<std::string> expected = data_lines(TARNWICK_SOURCE_DIR "/tests/plots/step_exact_expected.txt");
    ASSERT_EQ(designs.size(), expected.size());
    ASSERT_FALSE(designs.empty());
    for (size_t n = 0; n < designs.size(); n++) {
        std::istringstream d(designs[n]), e(expected[n]);
        SCOPED_TRACE(designs[n].substr(0, 40));
        TFilter f = fixture_design(d);
        double y[grid_points];
        exact_step(step_system(f), f.fclass, f.tmax, y);
        std::string words;
        for (int w = 0; w < 5; w++) e >> words;
        for (int i = 0; i < grid_points; i += 10) {
            double want;
            ASSERT_TRUE(e >> want) << i;
            EXPECT_NEAR(y[i], want, 1e-8) << "sample " << i;
        }
    }
}

// A double pole, where partial fractions divide by zero, against the closed
// forms of 1/(s+1)^2, s/(s+1)^2 and s^2/(s+1)^2 after a unit step (one
// stage with T = 1, q = 0.5).
TEST(ExactStep, DoublePoleMatchesItsClosedForms) {
    const struct {
        filter_class fclass;
        double (*y)(double t);
    } cases[] = {
        {Lowpass, [](double t) { return 1 - std::exp(-t) * (1 + t); }},
        {Bandpass, [](double t) { return t * std::exp(-t); }},
        {Highpass, [](double t) { return std::exp(-t) * (1 - t); }},
    };
    constexpr double tmax = 10;
    pole_zero_set h;
    h.poles = {-1.0, -1.0};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.fclass);
        double y[grid_points];
        cascade_step(h, k.fclass, tmax, y);
        for (int i = 0; i < grid_points; i += 7) EXPECT_NEAR(y[i], k.y(i * tmax / grid_points), 1e-14) << i;
    }
}

// The file beside "step.csv": the same time column, the exact values.
TEST(ExactStep, FileInTheLayoutOfTheSimulatedOne) {
    design(butterworth_3("High-pass"));
    ASSERT_EQ(write_exact_step(filter, {}), "");
    std::istringstream exact(read_file("step_exact.csv")), simulated(read_file("./step.csv"));
    double y[grid_points];
    exact_step(step_system(filter), filter.fclass, filter.tmax, y);
    EXPECT_EQ(y[0], 1.0) << "a high-pass starts at 1";
    int lines = 0;
    for (std::string a, b; std::getline(exact, a) && std::getline(simulated, b); lines++) {
        EXPECT_EQ(a.substr(0, a.find(',')), b.substr(0, b.find(','))) << lines;
        char want[64];
        std::snprintf(want, sizeof want, ", %g", y[lines]);
        EXPECT_EQ(a.substr(a.find(',')), want) << lines;
    }
    EXPECT_EQ(lines, grid_points);
    EXPECT_EQ(count_lines("step_exact.csv"), grid_points);
}

}  // namespace
