// The digital filter in the plots and the realisation window, after a
// Discrete synthesis: its magnitude over the analog Bode curve, its step
// response at the sampling instants, its z-plane; expected positions from
// the closed form of the bilinear transform and from a compiled C program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/Design_command.h"
#include "cli/View_calc.h"
#include "digital/Digital_views.h"
#include "digital/bilinear_reference.h"
#include "digital/c_program.h"
#include "plots/Digital_plots.h"
#include "plots/Plots.h"
#include "support.h"

namespace {

using surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The frame of a 750 x 750 area in user units, as the painters lay it out.
constexpr double c1 = -1.0 / 75, c2 = 749.0 / 75;
constexpr double left = c1 + (c2 - c1) / 100;
constexpr double bode_width = c2 - left, bode_height = c1 - c2, unity_y = (2 * c1 + c2) / 3;
constexpr double step_width = c2 - c1, step_height = c2 - c1;

const controls done_when = {"Low-pass", "Butterworth", "Discrete", "1000", "48000", "5", "1", "3"};

// The record after "Synth" and then `dstring`, as the command buttons leave it.
TFilter synthesised(const controls &c, const char *dstring = "F-d\n") {
    TFilter f;
    testing::internal::CaptureStdout();
    EXPECT_EQ(design_command(f, "Syn\n", c).refusal, "");
    EXPECT_EQ(design_command(f, dstring, c).refusal, "");
    testing::internal::GetCapturedStdout();
    EXPECT_GT(f.digital.count, 0u);
    return f;
}

// Without the scales, whose grid would cross the curves the tests look for;
// the view's caches computed as it comes into view.
surface render(view v, const TFilter &f) {
    view_caches views;
    view_calc(v, f, views);
    surface s{cairo_image_surface_create(CAIRO_FORMAT_RGB24, area_px, area_px), cairo_surface_destroy};
    cairo_t *cr = cairo_create(s.get());
    plot_options plain;
    plain.scales = false;
    plain.caches = &views;
    paint(v, cr, {area_px, area_px}, f, 0, plain);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    return s;
}

// The digital ink (1, 0.6, 0.1), alone or blended into black or the curve.
bool digital_ink(pixel p) { return p.r > 120 && p.g > 0.4 * p.r && p.g < 0.85 * p.r && p.b < 0.6 * p.r; }
bool dark(pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; }
bool white(pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }

// Every pixel the digital filter changes moves towards its ink, red first:
// the overlay adds its curve and nothing else.
void expect_only_an_overlay(cairo_surface_t *with, cairo_surface_t *without) {
    int changed = 0;
    for (int y = 0; y < area_px; y++)
        for (int x = 0; x < area_px; x++) {
            const pixel a = pixel_at(with, x, y), b = pixel_at(without, x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            changed++;
            ASSERT_TRUE(a.r >= b.r && a.r - b.r >= a.b - b.b) << x << ", " << y;
        }
    EXPECT_GT(changed, 500);
}

}  // namespace

// Done when: the magnitude a C program measures through the written
// "./filter.h" lies on the digital curve the Bode plot draws.
TEST(DigitalPlots, BodeDrawsTheMagnitudeTheCompiledFilterMeasures) {
    const TFilter f = synthesised(done_when);
    // Of 10 Hz, clear of the cursor at 0 Hz and below fmax.
    const std::vector<int> cycles = {20, 50, 90, 100, 110, 120, 150, 180, 199};
    const c_program::result r = c_program::build_and_run(
        {{"filter.h", read_file("./filter.h")}, {"sweep.c", c_program::sweep_program(cycles, 4800, 9600)}});
    ASSERT_TRUE(r.built) << r.diagnostics;
    ASSERT_EQ(r.numbers.size(), cycles.size());
    const surface s = render(view::bode, f);
    for (std::size_t i = 0; i < cycles.size(); i++) {
        const double freq = 10.0 * cycles[i];
        const double x = px(left + freq * bode_width / f.fmax);
        const double y = px(unity_y + 0.5 * std::log10(r.numbers[i]) * 0.6 * bode_height);
        EXPECT_TRUE(near(s.get(), x, y, 2, digital_ink)) << freq << " Hz at " << x << ", " << y;
    }
    TFilter analog = f;
    analog.digital = {};
    expect_only_an_overlay(s.get(), render(view::bode, analog).get());
}

// At 8 kHz the step response's 41 samples over 5 ms are dots, where the
// closed form puts them (divided by its peak, as the analog curve is).
TEST(DigitalPlots, StepDrawsTheSamplesWhereTheClosedFormPutsThem) {
    const controls c = {"Low-pass", "Butterworth", "Discrete", "1000", "8000", "3", "1", "3"};
    const TFilter f = synthesised(c, "T-d\n");
    const bilinear_reference::reference ref = bilinear_reference::of(f);
    const int n = static_cast<int>(std::floor(f.tmax * f.samplingfreq)) + 1;
    const std::vector<long double> step = ref.step(n);
    long double peak = 0;
    for (long double v : step) peak = std::fmax(peak, std::fabs(v));
    // The simulated and the exact step views alike.
    for (view v : {view::step, view::step_exact}) {
        SCOPED_TRACE(v == view::step ? "simulated" : "exact");
        const surface s = render(v, f);
        const double zero = 0.2 * c1 + 0.8 * c2;
        for (int i = 0; i < n; i++) {
            const double x = px(left + i / f.samplingfreq * step_width / f.tmax);
            const double y = px(zero - 0.6 * double(step[i] / peak) * step_height);
            if (x < area_px - 2) {
                EXPECT_TRUE(near(s.get(), x, y, 1, digital_ink)) << i << " at " << x << ", " << y;
            }
        }
        TFilter analog = f;
        analog.digital = {};
        expect_only_an_overlay(s.get(), render(v, analog).get());
    }
}

// The unit circle, every pole (a cross) where the mapped analog pole is, and
// the five zeros of a low-pass at z = -1 (one ring).
TEST(DigitalPlots, ZPlaneShowsTheCircleThePolesAndTheZeros) {
    const TFilter f = synthesised({"Low-pass", "Chebyshev", "Discrete", "1000", "6000", "5", "1", "3"}, "S-p\n");
    const surface s = render(view::z_plane, f);
    const double cx = area_px / 2.0, cy = area_px / 2.0, radius = 0.38 * area_px;
    for (double a = 0.3; a < 6.2; a += 0.7)
        EXPECT_TRUE(near(s.get(), cx + radius * std::cos(a), cy - radius * std::sin(a), 1, dark)) << a;
    const bilinear_reference::reference ref = bilinear_reference::of(f);
    for (const auto &stage : ref.stages) {
        const std::complex<long double> p = ref.pole_of(stage);
        EXPECT_TRUE(near(s.get(), cx + radius * double(p.real()), cy - radius * double(p.imag()), 1, dark));
        EXPECT_TRUE(near(s.get(), cx + radius * double(p.real()), cy + radius * double(p.imag()), 1, dark));
    }
    EXPECT_TRUE(near(s.get(), cx - radius - 6, cy, 1, white));
    EXPECT_TRUE(near(s.get(), cx - radius + 6, cy, 1, white));
}

// A notch's zeros are rings on the unit circle, above and below the real
// axis, at the angles scipy's bilinear transform gives the design
// (tests/digital/notch_zeros_expected.txt, its first case): the ring's
// white 6 pixels inside and outside the circle along the radius.
TEST(DigitalPlots, ZPlaneRingsTheNotchesOnTheCircle) {
    const TFilter f = synthesised(
        {"Low-pass", "Elliptic", "Discrete", "1000", "20000", "5", "0.5", "300", "Exact", "", "60"}, "S-p\n");
    const surface s = render(view::z_plane, f);
    const double cx = area_px / 2.0, cy = area_px / 2.0, radius = 0.38 * area_px;
    for (double a : {0.545994970738159, 0.812811590186974})
        for (double side : {1.0, -1.0})
            for (double r : {radius - 6, radius + 6})
                EXPECT_TRUE(near(s.get(), cx + r * std::cos(a), cy - side * r * std::sin(a), 1, white)) << a << " " << r;
}

// The realisation window lists the digital filter's file and warnings
// beside the Discrete picture, and only there; the pole view of a Discrete
// synthesis offers the z-plane, and every command starts on the s-plane.
TEST(DigitalPlots, NotesBesideThePictureAndTheZPlaneSwitch) {
    testing::internal::CaptureStdout();
    set_controls(done_when);
    gtk_button_clicked(GTK_BUTTON(ui.s_button));
    pump();
    ASSERT_TRUE(shown(ui.cct_diagram));
    EXPECT_TRUE(shown(ui.digital_notes));
    const std::string notes = gtk_label_get_text(GTK_LABEL(ui.digital_notes));
    EXPECT_EQ(notes.rfind("The digital filter is in \"./filter.h\".\nFixed point: coefficients need ", 0), 0u)
        << notes;

    gtk_button_clicked(GTK_BUTTON(ui.sp_button));
    pump();
    EXPECT_TRUE(shown(ui.pole_switcher));
    EXPECT_FALSE(shown(ui.frequency_switcher));
    EXPECT_FALSE(shown(ui.time_switcher));
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(ui.s_plane_button)));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.z_plane_button), TRUE);
    pump();
    EXPECT_EQ(ui.shown, view::z_plane);
    EXPECT_FALSE(shown(ui.scale1));    // neither plane has a cursor
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.s_plane_button), TRUE);
    pump();
    EXPECT_EQ(ui.shown, view::poles);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.z_plane_button), TRUE);
    pump();
    EXPECT_EQ(ui.shown, view::z_plane);
    gtk_button_clicked(GTK_BUTTON(ui.sp_button));
    pump();
    EXPECT_EQ(ui.shown, view::poles);
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(ui.z_plane_button)));
    // The frequency and time views have their own switchers, not this one.
    gtk_button_clicked(GTK_BUTTON(ui.f_button));
    pump();
    EXPECT_FALSE(shown(ui.pole_switcher));
    EXPECT_TRUE(shown(ui.frequency_switcher));
    EXPECT_TRUE(shown(ui.scale1));

    controls analog = done_when;
    analog.circuit = "Sallen and Key";
    set_controls(analog);
    gtk_button_clicked(GTK_BUTTON(ui.s_button));
    pump();
    EXPECT_FALSE(shown(ui.digital_notes));
    gtk_button_clicked(GTK_BUTTON(ui.sp_button));
    pump();
    EXPECT_FALSE(shown(ui.pole_switcher));
    EXPECT_EQ(ui.shown, view::poles);
    testing::internal::GetCapturedStdout();
}

// What the painters are given: the magnitude up to the lower of the axis'
// end and fs/2; the step response at every sampling instant, every k-th of
// a long run, divided by its largest magnitude.
TEST(DigitalPlots, PointsToDraw) {
    struct {
        const char *freq, *fs;
        std::size_t samples;    // drawn
        double last_t;          // of the drawn samples
    } rows[] = {
        {"1000", "8000", 41, 40 / 8000.0},           // 5 ms: every sample
        {"1", "2e5", 20000, 999950 / 2e5},            // 1e6 of them, every 50th
        {"1", "1e6", 20000, 999950 / 1e6},            // cut short after 1e6
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.fs);
        const TFilter f = synthesised({"Low-pass", "Butterworth", "Discrete", r.freq, r.fs, "3", "1", "3"});
        const std::vector<time_point> step = digital_step_samples(f.digital, f.tmax);
        ASSERT_EQ(step.size(), r.samples);
        EXPECT_EQ(step.front().t, 0.0);
        EXPECT_NEAR(step.back().t, r.last_t, 1e-12 * r.last_t);
        double peak = 0;
        for (const time_point &p : step) peak = std::fmax(peak, std::fabs(p.value));
        EXPECT_LE(peak, 1.0);
        EXPECT_GT(peak, 0.99);
    }
    const TFilter f = synthesised({"Low-pass", "Butterworth", "Discrete", "1000", "3000", "3", "1", "3"});
    const std::vector<frequency_point> curve = digital_magnitude_curve(f.digital, f.fmax, 1000);
    ASSERT_EQ(curve.size(), 1001u);
    EXPECT_EQ(curve.back().f, 1500.0);
    EXPECT_LT(curve.back().gain, 1e-12);   // the zeros at z = -1
}
