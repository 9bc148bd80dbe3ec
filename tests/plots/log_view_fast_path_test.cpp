// The log view's figures in one pass over the poles, a conjugate pair at a
// time, as the record holds them for the view, against the plain closed form
// written out as response_at, phase_at and group_delay_at give it: every
// read-out the view can print is the same text at every cursor position, and
// the series that set the panels' scales differ only in their last bits.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Design_command.h"
#include "io/Engineering_format.h"
#include "plots/Plots.h"
#include "engine/Transfer_function.h"
#include "cli/Log_view_responses.h"
#include "io/Constants.h"
#include "plot_support.h"

namespace {

constexpr int n = grid_points;

struct series {
    std::vector<double> db = std::vector<double>(n), degrees = std::vector<double>(n),
                        delay = std::vector<double>(n);
};

// What log_view_of computes for the view.
series held(const log_response &r) {
    series s;
    s.db = r.design.db;
    s.degrees = r.design.degrees;
    s.delay = r.design.delay;
    return s;
}

series plain_closed_form(const TFilter &f) {
    const pole_zero_set h = cascade_of(f);
    const log_span span = log_span_of(f);
    std::vector<double> gain(n);
    series s;
    for (int i = 0; i < n; i++) {
        const double w = two_pi * log_frequency(span, i);
        gain[i] = std::abs(response_at(h, w));
        s.degrees[i] = phase_at(h, w) * 180 / pi;
        s.delay[i] = group_delay_at(h, w);
    }
    // Band-pass gains divided by their largest; a gain of 0 far below every panel.
    const double peak = *std::max_element(gain.begin(), gain.end());
    for (int i = 0; i < n; i++) {
        const double g = f.fclass == Bandpass && peak > 0 ? gain[i] / peak : gain[i];
        s.db[i] = g > 0 ? 20 * std::log10(g) : -400;
    }
    return s;
}

std::string fixed(const char *format, double v) {
    char text[48];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The view's two read-out lines at cursor i; what rounds to 0 reads without a sign.
std::pair<std::string, std::string> readout(const TFilter &f, const series &s, int i) {
    const double db = s.db[i], degrees = s.degrees[i];
    return {"f = " + engineering(log_frequency(log_span_of(f), i), "Hz") +
                ": gain = " + fixed("%.2f dB", std::fabs(db) < 0.005 ? 0.0 : db),
            "phase = " + fixed("%.1f", std::fabs(degrees) < 0.05 ? 0.0 : degrees) + "\u00b0, delay = " +
                engineering(s.delay[i], "s")};
}

// The largest distance between two series as a share of the largest magnitude in them.
double distance(const std::vector<double> &a, const std::vector<double> &b) {
    double largest = 0, far = 0;
    for (int i = 0; i < n; i++) {
        largest = std::max({largest, std::fabs(a[i]), std::fabs(b[i])});
        far = std::max(far, std::fabs(a[i] - b[i]));
    }
    return largest > 0 ? far / largest : 0;
}

// Every class and shape, odd and even orders up to the record's ten poles,
// 1 Hz to 3.3 MHz, narrow and wide band-passes.
std::vector<controls> designs() {
    std::vector<controls> all;
    for (const char *shape : {"Bessel", "Butterworth", "Chebyshev"})
        for (const char *freq : {"1", "1000", "3300000"}) {
            for (const char *type : {"Low-pass", "High-pass"})
                for (const char *order : {"3", "4", "7", "10"}) all.push_back({type, shape, "Sallen and Key", freq, "", order, "1", "1"});
            const double f = std::stod(freq);
            for (const char *order : {"3", "5"})
                for (double share : {0.02, 0.5, 1.0}) {
                    std::ostringstream bw;
                    bw << f * share;
                    all.push_back({"Band-pass", shape, "Sallen and Key", freq, "", order, "1", bw.str()});
                }
        }
    return all;
}

TEST(LogViewFastPath, ReadOutsMatchThePlainClosedForm) {
    auto f = std::make_unique<TFilter>();
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 750);
    double worst = 0;
    int count = 0;
    for (const controls &c : designs()) {
        std::ostringstream sink;
        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
        const command_outcome out = design_command(*f, "F-d\n", c);
        std::cout.rdbuf(saved);
        SCOPED_TRACE(c.type2 + " " + c.type + " order " + c.order + " at " + c.freq + " Hz, bandwidth " + c.bandwidth);
        ASSERT_EQ(out.refusal, "");
        count++;
        view_caches views;
        views.log = log_view_of(*f);
        const series plain = plain_closed_form(*f), fast = held(views.log);
        ASSERT_EQ(fast.db.size(), std::size_t(n));
        for (int i = 0; i < n; i++) ASSERT_EQ(readout(*f, fast, i), readout(*f, plain, i)) << "cursor " << i;
        worst = std::max({worst, distance(fast.db, plain.db), distance(fast.degrees, plain.degrees),
                          distance(fast.delay, plain.delay)});
        // What the painter prints, at three cursors.
        for (int i : {0, 500, 999}) {
            cairo_t *cr = cairo_create(image);
            const plot_layout items = DrawBodeLog(cr, {750, 750}, *f, i, with_views(views));
            cairo_destroy(cr);
            std::vector<std::string> lines;
            for (const plot_item &item : items)
                if (item.kind == plot_mark::readout) lines.push_back(item.text);
            const auto expected = readout(*f, plain, i);
            EXPECT_EQ(lines, (std::vector<std::string>{expected.first, expected.second})) << "cursor " << i;
        }
    }
    cairo_surface_destroy(image);
    EXPECT_LE(worst, 1e-12);
    std::cerr << "log view over " << count << " designs: largest distance from the plain closed form "
              << worst << " of the series' largest magnitude\n";
}

}  // namespace
