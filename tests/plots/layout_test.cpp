// The scales and labels of every plot, for designs across the whole range of
// frequencies and every class: inside the area, apart from each other, and
// clear of the read-outs, the pole crosses and the stage list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Step_figures.h"
#include "plot_support.h"
#include "cli/Log_view_responses.h"

namespace {

struct design_case {
    const char *type, *shape, *freq, *order, *bandwidth;
};

const design_case designs[] = {
    {"Low-pass", "Butterworth", "0.001", "3", "1"},      {"Low-pass", "Chebyshev", "1", "10", "1"},
    {"Low-pass", "Bessel", "1000", "5", "1"},            {"Low-pass", "Butterworth", "1e6", "4", "1"},
    {"Low-pass", "Chebyshev", "1e9", "7", "1"},          {"High-pass", "Butterworth", "0.001", "4", "1"},
    {"High-pass", "Bessel", "1", "3", "1"},              {"High-pass", "Chebyshev", "1000", "6", "1"},
    {"High-pass", "Butterworth", "1e6", "9", "1"},       {"High-pass", "Bessel", "1e9", "10", "1"},
    {"Band-pass", "Butterworth", "0.001", "2", "0.0005"}, {"Band-pass", "Chebyshev", "1", "3", "0.5"},
    {"Band-pass", "Bessel", "1000", "4", "100"},         {"Band-pass", "Butterworth", "1e6", "5", "3e5"},
    {"Band-pass", "Chebyshev", "1e9", "2", "1e8"},
    // Zeros on the axis, each with its label, and the stages' notches in their rows.
    {"Low-pass", "Elliptic", "1000", "8", "1"},          {"Band-stop", "Inverse Chebyshev", "1e6", "3", "3e5"},
};

const view views[] = {view::poles, view::step, view::step_exact, view::bode, view::bode_log};
const char *const view_names[] = {"poles", "step", "exact step", "bode", "log"};

bool overlap(const plot_box &a, const plot_box &b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

std::string describe(const plot_item &i) {
    return "\"" + i.text + "\" at (" + std::to_string(i.box.x0) + ", " + std::to_string(i.box.y0) + ")-(" +
           std::to_string(i.box.x1) + ", " + std::to_string(i.box.y1) + ")";
}

struct area {
    int width, height;
};

view_caches computed;   // what filter's views computed

plot_layout lay_out(view v, double cursor, area a = {area_px, area_px}) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
    cairo_t *cr = cairo_create(s);
    plot_layout l = paint(v, cr, {static_cast<double>(a.width), static_cast<double>(a.height)}, filter, cursor,
                           with_views(computed));
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return l;
}

bool design(const design_case &d) {
    controls c{d.type, d.shape, "Sallen and Key", d.freq, "100000", d.order, "0.5", d.bandwidth};
    testing::internal::CaptureStdout();
    command_outcome out = design_command(filter, "T-d\n", c);
    testing::internal::GetCapturedStdout();
    computed = views_of(filter);
    return out.refusal.empty();
}

// Every text inside the area and apart from every other, but for the Parts'
// own texts and marks, which keep the places they always had (crosses may
// touch each other: poles close together); at least four tick labels.
void expect_readable(const plot_layout &l, const area &size) {
    int ticks = 0;
    for (size_t i = 0; i < l.size(); i++) {
        const plot_item &a = l[i];
        ticks += a.kind == plot_mark::tick_label;
        bool text = a.kind != plot_mark::cross;
        if (text) {
            EXPECT_GE(a.box.x0, 0) << describe(a);
            EXPECT_GE(a.box.y0, 0) << describe(a);
            EXPECT_LE(a.box.x1, size.width) << describe(a);
            EXPECT_LE(a.box.y1, size.height) << describe(a);
        }
        for (size_t j = 0; j < i; j++) {
            const plot_item &b = l[j];
            bool fixed_pair = (a.kind == plot_mark::cross || a.kind == plot_mark::stage_row || a.kind == plot_mark::readout) &&
                              (b.kind == plot_mark::cross || b.kind == plot_mark::stage_row || b.kind == plot_mark::readout);
            if (!fixed_pair) {
                EXPECT_FALSE(overlap(a.box, b.box)) << describe(a) << " and " << describe(b);
            }
        }
    }
    EXPECT_GE(ticks, 4) << "too few tick labels";
}

TEST(PlotLayout, LabelsInsideApartAndClearOfReadOutsAndCrosses) {
    // The drawing area's size at start-up, and a window made larger.
    const area areas[] = {{area_px, area_px}, {1100, 900}};
    for (const design_case &d : designs) {
        ASSERT_TRUE(design(d)) << d.type << " " << d.freq;
        for (int k = 0; k < 5; k++)
            for (double cursor : {0.0, 500.0, 990.0})
            for (const area &size : areas) {
                SCOPED_TRACE(std::string(d.type) + " " + d.shape + " " + d.freq + " Hz, order " + d.order + ", " +
                             view_names[k] + ", cursor " + std::to_string(cursor) + ", " + std::to_string(size.width) +
                             " x " + std::to_string(size.height));
                expect_readable(lay_out(views[k], cursor, size), size);
            }
    }
}

// After a synthesis the read-outs of the log view are longer (the circuit as
// built, the digital filter): still inside the smallest graphics window.
TEST(PlotLayout, SynthesisedDesignsInTheSmallestWindow) {
    const controls synthesised[] = {
        {"Band-pass", "Chebyshev", "Sallen and Key", "1e6", "100", "2", "0.5", "2e5", "E24", "1e6"},
        {"Low-pass", "Butterworth", "Rauch", "0.001", "100", "5", "0.5", "1", "E12", "1e6"},
        {"High-pass", "Chebyshev", "Discrete", "1000", "48000", "4", "0.5", "1"},
        {"Band-pass", "Butterworth", "Discrete", "1e6", "1e9", "3", "0.5", "3e5"},
    };
    const area smallest{600, 560};    // the window at its least, less the view row and the slider
    for (const controls &c : synthesised) {
        testing::internal::CaptureStdout();
        const std::string refusal = design_command(filter, "Syn\n", c).refusal;
        testing::internal::GetCapturedStdout();
        computed = views_of(filter);
        ASSERT_EQ(refusal, "") << c.type << " " << c.circuit;
        ASSERT_TRUE(filter.built_count > 0 || filter.digital.count > 0);
        for (int k = 0; k < 5; k++)
            for (double cursor : {0.0, 500.0, 990.0}) {
                SCOPED_TRACE(c.type + " " + c.circuit + " " + c.freq + " Hz, " + view_names[k] + ", cursor " +
                             std::to_string(cursor));
                expect_readable(lay_out(views[k], cursor, smallest), smallest);
            }
    }
}

// Every pole of a design whose poles lie apart has its label.
TEST(PlotLayout, EveryPoleOfASpreadDesignIsLabelled) {
    for (const design_case &d : {designs[0], designs[2], designs[3], designs[7]}) {
        ASSERT_TRUE(design(d));
        plot_layout l = lay_out(view::poles, 0);
        unsigned labels = 0;
        for (const plot_item &i : l) labels += i.kind == plot_mark::pole_label;
        EXPECT_EQ(labels, filter.poles) << d.type << " " << d.freq;
    }
}

}  // namespace
