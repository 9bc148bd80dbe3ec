#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Step_figures.h"
#include "plot_support.h"
#include "cli/Log_view_responses.h"

namespace {

using surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using plot_fn = plot_layout (*)(cairo_t *, plot_size, const TFilter &, cursor_position, const plot_options &);

const plot_fn bode = DrawBode;
const plot_fn step = DrawStep;
const plot_fn poles = Draw_poles;

cursor_position slider_at = 0;
view_caches views;   // what filter's views computed as they came into the window

// The layout of a 750 x 750 area, in user units.
constexpr double c1 = -1.0 / 75, c2 = 749.0 / 75;
constexpr double left = c1 + (c2 - c1) / 100;
constexpr double readout_y = 0.9 * c1 + 0.1 * c2;

surface blank() { return {cairo_image_surface_create(CAIRO_FORMAT_RGB24, area_px, area_px), cairo_surface_destroy}; }

// The plots as the Parts draw them, without the scales laid over them.
plot_options plain() {
    plot_options o;
    o.scales = false;
    return o;
}

// A clip given in pixels only cuts the picture.
surface render(plot_fn plot, const double *clip = nullptr, const plot_options &options = plain()) {
    surface s = blank();
    cairo_t *cr = cairo_create(s.get());
    if (clip != nullptr) {
        cairo_rectangle(cr, clip[0], clip[1], clip[2], clip[3]);
        cairo_clip(cr);
    }
    plot(cr, {area_px, area_px}, filter, slider_at, with_views(views, options));
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    return s;
}

struct rgb {
    double r, g, b;
};

// The text alone on the plot's background, as the plot's frame would set it.
surface reference_text(rgb background, rgb ink, double size, double x, double y, const char *text) {
    surface s = blank();
    cairo_t *cr = cairo_create(s.get());
    cairo_set_source_rgb(cr, background.r, background.g, background.b);
    cairo_paint(cr);
    cairo_translate(cr, 1, 1);
    cairo_scale(cr, 75, 75);
    cairo_select_font_face(cr, "NimbusSans-Regular", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
    cairo_destroy(cr);
    return s;
}

// Pixels that differ between a and b in [x0, x1) x [y0, y1).
int differences(cairo_surface_t *a, cairo_surface_t *b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, area_px); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, area_px); x++) {
            pixel p = pixel_at(a, x, y), q = pixel_at(b, x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return n;
}

// The read-out line compared with the expected text drawn alone; it starts
// just right of the vertical axis.
int readout_differences(cairo_surface_t *plot, rgb background, rgb ink, const char *text) {
    surface ref = reference_text(background, ink, 0.2, left, readout_y, text);
    int base = static_cast<int>(px(readout_y));
    return differences(plot, ref.get(), static_cast<int>(px(left)) + 2, base - 22, area_px, base + 6);
}

using pixel_test = bool (*)(pixel);
bool curve_ink(pixel p) { return p.b >= 100 && std::abs(p.r - p.b / 2) <= 25 && std::abs(p.g - p.b / 2) <= 25; }
bool cursor_ink(pixel p) { return p.b >= 100 && p.r >= 0.8 * p.b && p.g >= 0.8 * p.b; }
bool dark(pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; }
bool built_ink(pixel p) { return p.g >= 180 && p.r <= 120 && p.b <= 120; }
bool white(pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }

bool any_in(cairo_surface_t *s, int x0, int y0, int x1, int y1, pixel_test ok) {
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (ok(pixel_at(s, x, y))) return true;
    return false;
}

void set_slider(double v) { slider_at = v; }

// ---------------------------------------------------------------- Bode plot

constexpr double bode_width = c2 - left, bode_height = c1 - c2;
constexpr double unity_y = (2 * c1 + c2) / 3;

// A third-order low-pass magnitude with its -3 dB point at index 500
// (1000 Hz on a 2000 Hz grid), and the high-pass mirror of it, 0 at 0 Hz.
double lowpass_gain(int i) { return 1 / std::sqrt(1 + std::pow(i / 500.0, 6)); }
double highpass_gain(int i) { return std::pow(i / 500.0, 3) * lowpass_gain(i); }

void bode_fixture(double (*gain)(int)) {
    filter.fmax = 2000;
    for (int i = 0; i < grid_points; i++) filter.freq_resp[i] = gain(i);
    filter.built_count = 0;   // no circuit as built
}

double bode_x(double index) { return px(left + index * bode_width / 1000); }
double bode_y(double gain) { return px(unity_y + 0.5 * std::log10(gain) * 0.6 * bode_height); }

TEST(BodePlot, AxesCurveAndBackground) {
    bode_fixture(lowpass_gain);
    set_slider(0);
    surface s = render(bode);
    EXPECT_TRUE(dark(pixel_at(s.get(), 600, 600)));
    EXPECT_TRUE(near(s.get(), px(left), 500, 1, curve_ink));      // vertical axis
    EXPECT_TRUE(near(s.get(), 600, px(unity_y), 1, curve_ink));   // unity-gain line
    for (int i : {100, 400, 500, 700, 900})
        EXPECT_TRUE(near(s.get(), bode_x(i), bode_y(lowpass_gain(i)), 1, curve_ink)) << i;
    EXPECT_FALSE(near(s.get(), bode_x(700), bode_y(lowpass_gain(700)) - 30, 3, curve_ink));
}

// After a synthesis the circuit as built is drawn over the design in its
// own ink: here at half the design's gain, 0.15 units lower on the log scale.
TEST(BodePlot, TheCircuitAsBuiltOverTheDesign) {
    bode_fixture(lowpass_gain);
    filter.built_count = 1;
    for (int i = 0; i < grid_points; i++) filter.built_resp[i] = 0.5 * lowpass_gain(i);
    set_slider(0);
    surface s = render(bode);
    for (int i : {100, 400, 500, 700}) {
        EXPECT_TRUE(near(s.get(), bode_x(i), bode_y(0.5 * lowpass_gain(i)), 1, built_ink)) << i;
        EXPECT_TRUE(near(s.get(), bode_x(i), bode_y(lowpass_gain(i)), 1, curve_ink)) << i;
        EXPECT_FALSE(near(s.get(), bode_x(i), bode_y(lowpass_gain(i)), 1, built_ink)) << i;
    }
    filter.built_count = 0;
    surface none = render(bode);
    EXPECT_FALSE(near(none.get(), bode_x(400), bode_y(0.5 * lowpass_gain(400)), 2, built_ink));
}

struct cursor_case {
    double slider;
    const char *readout;
};

TEST(BodePlot, CursorAndReadOutFollowTheSlider) {
    const cursor_case cases[] = {
        {0, "0.000 Hz: gain = 1.000"},
        {500, "1000.000 Hz: gain = 0.707"},
        {990, "1980.000 Hz: gain = 0.128"},
    };
    bode_fixture(lowpass_gain);
    for (const cursor_case &k : cases) {
        SCOPED_TRACE(k.readout);
        set_slider(k.slider);
        surface s = render(bode);
        double xc = bode_x(k.slider), yc = bode_y(lowpass_gain(static_cast<int>(k.slider)));
        double inward = k.slider < 500 ? 1 : -1;    // the side of the bar inside the area
        EXPECT_TRUE(near(s.get(), xc + inward * 0.02 * bode_width * 75, yc, 1, cursor_ink));
        EXPECT_TRUE(near(s.get(), xc, yc - 0.03 * 750, 1, cursor_ink));
        EXPECT_TRUE(near(s.get(), xc, yc + 0.03 * 750, 1, cursor_ink));
        EXPECT_FALSE(near(s.get(), xc + inward * 0.06 * bode_width * 75, yc, 1, cursor_ink));
        EXPECT_EQ(readout_differences(s.get(), {0, 0, 0}, {0.9, 0.9, 1.0}, k.readout), 0);
    }
}

// A gain of 0 has no logarithm: its point and the cursor sit on the bottom
// edge, and the rest of the plot is still drawn.
TEST(BodePlot, ZeroGainIsClampedToTheBottomEdge) {
    bode_fixture(highpass_gain);
    set_slider(0);
    surface s = render(bode);
    EXPECT_EQ(readout_differences(s.get(), {0, 0, 0}, {0.9, 0.9, 1.0}, "0.000 Hz: gain = 0.000"), 0);
    EXPECT_TRUE(near(s.get(), px(left), px(c2) - 0.03 * 750, 1, cursor_ink));
    EXPECT_TRUE(near(s.get(), px(left) + 0.02 * bode_width * 75, area_px - 1, 1, cursor_ink));
    for (int i : {300, 500, 800})
        EXPECT_TRUE(near(s.get(), bode_x(i), bode_y(highpass_gain(i)), 1, curve_ink)) << i;
}

// ---------------------------------------------------------------- step plot

constexpr double step_width = c2 - c1, step_height = c2 - c1;
constexpr double lowpass_zero = 0.2 * c1 + 0.8 * c2;

void design(const char *type, const char *freq, const char *order) {
    controls c{type, "Butterworth", "Sallen and Key", freq, "100000", order, "0.5", "3"};
    testing::internal::CaptureStdout();
    command_outcome out = design_command(filter, "T-d\n", c);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.refusal, "");
    views.step = step_view_of(filter);    // as the step view coming into the window computes it
}

double step_x(double index) { return px(left + index * step_width / 1000); }
double step_y(double zero, double g, double v) { return px(zero - g * v * step_height); }

TEST(StepPlot, LowpassCurveAxesAndPeak) {
    design("Low-pass", "1", "3");
    set_slider(0);
    surface s = render(step);
    ASSERT_EQ(filter.tmax, 5.0);
    EXPECT_TRUE(dark(pixel_at(s.get(), 700, 700)));
    EXPECT_TRUE(near(s.get(), px(left), 400, 1, curve_ink));
    EXPECT_TRUE(near(s.get(), 500, px(lowpass_zero), 1, curve_ink));
    int peak = 0;
    for (int i : {50, 150, 300, 600, 900}) {
        EXPECT_TRUE(near(s.get(), step_x(i), step_y(lowpass_zero, 0.6, filter.step_resp[i]), 1, curve_ink)) << i;
    }
    for (int i = 0; i < grid_points; i++)
        if (filter.step_resp[i] > filter.step_resp[peak]) peak = i;
    ASSERT_EQ(filter.step_resp[peak], 1.0);
    EXPECT_TRUE(near(s.get(), step_x(peak), px(lowpass_zero) - 0.6 * 750, 1, curve_ink));
}

TEST(StepPlot, CursorAndReadOutFollowTheSlider) {
    design("Low-pass", "1", "3");
    for (double at : {0.0, 500.0, 990.0}) {
        set_slider(at);
        surface s = render(step);
        int i = static_cast<int>(at);
        double v = filter.step_resp[i];
        char text[64];
        std::snprintf(text, sizeof text, "t=%0.3f: f(t)=%0.3f", at * 5 / 1000, v);
        SCOPED_TRACE(text);
        if (at == 500) {
            EXPECT_EQ(std::string(text).rfind("t=2.500: ", 0), 0u);
        }
        double xc = step_x(at), yc = step_y(lowpass_zero, 0.6, v);
        if (at == 990) {
            EXPECT_NEAR(xc, px(c2), 1e-9);
        }
        double inward = at < 500 ? 1 : -1;
        EXPECT_TRUE(near(s.get(), xc + inward * 0.02 * step_width * 75, yc, 1, curve_ink));
        EXPECT_TRUE(near(s.get(), xc, yc - 0.03 * 750, 1, curve_ink));
        EXPECT_EQ(readout_differences(s.get(), {0, 0, 0}, {1, 1, 1}, text), 0);
    }
}

// The centre of the curve's ink in column x, top-most run; -1 if none.
double curve_row(cairo_surface_t *s, int x) {
    for (int y = 0; y < area_px; y++)
        if (curve_ink(pixel_at(s, x, y))) {
            int end = y;
            while (end + 1 < area_px && curve_ink(pixel_at(s, x, end + 1))) end++;
            return (y + end) / 2.0;
        }
    return -1;
}

const plot_item *item_of(const plot_layout &items, plot_mark kind, const std::string &text) {
    for (const plot_item &i : items)
        if (i.kind == kind && i.text == text) return &i;
    return nullptr;
}

// The simulated view divided by its peak, which its axis says; the exact one
// true: a 4th-order Butterworth low-pass peaks 10.8 % above the level it
// settles at, which its axis labels 1, and the second read-out line gives
// the true value, the overshoot and the settling time in both.
TEST(StepPlot, TheExactViewShowsTheTrueResponse) {
    design("Low-pass", "1000", "4");
    set_slider(600);
    for (bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "exact" : "simulated");
        surface s = blank();
        cairo_t *cr = cairo_create(s.get());
        plot_layout items = (exact ? DrawStepExact : DrawStep)(cr, {area_px, area_px}, filter, slider_at, with_views(views));
        cairo_destroy(cr);
        double top = area_px;
        for (int x = 15; x < area_px - 1; x++) {    // off the vertical axis and the cursor
            if (std::fabs(x - step_x(600)) < 35) continue;
            double y = curve_row(s.get(), x);
            if (y >= 0) top = std::min(top, y);
        }
        const double zero = px(lowpass_zero), settled = curve_row(s.get(), static_cast<int>(step_x(900)));
        EXPECT_NEAR((zero - top) / (zero - settled), 1.108, 0.006);
        const plot_item *one = item_of(items, plot_mark::tick_label, "1");
        ASSERT_NE(one, nullptr);
        EXPECT_NEAR(one->box.y1, exact ? settled : top, 8);
        EXPECT_EQ(item_of(items, plot_mark::caption, "normalised to the peak") != nullptr, !exact);
        // scipy.signal.step: y(3 ms) = 1.000589; figures as in step_figures_expected.txt.
        EXPECT_NE(item_of(items, plot_mark::readout, "t = 3.000 ms, f(t) = 1.001"), nullptr);
        EXPECT_NE(item_of(items, plot_mark::readout, "overshoot 10.8 %, 1 % settling 1.658 ms"), nullptr);
    }
}

// A high-pass starts at 1 and a band-pass has its real peak, as
// scipy.signal.step has them (step_exact_reference.py, at the band-pass's
// peak gain of 1).
TEST(StepPlot, TheExactReadOutsOfHighAndBandPass) {
    const struct {
        controls c;
        const char *first, *second, *figures;
    } cases[] = {
        {{"High-pass", "Chebyshev", "Sallen and Key", "1000", "100000", "4", "0.5", "1"},
         "t=0.000: f(t)=1.000", "t = 0 s, f(t) = 1", "overshoot 38.4 %, 1 % settling 2.994 ms"},
        {{"Band-pass", "Butterworth", "Sallen and Key", "1000", "100000", "2", "0.5", "100"},
         "t=0.000: f(t)=0.000", "t = 0 s, f(t) = 0", "peak -0.04553 at 3.745 ms, 1 % settling 24.34 ms"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.c.type);
        testing::internal::CaptureStdout();
        design_command(filter, "T-d\n", k.c);
        testing::internal::GetCapturedStdout();
        views.step = step_view_of(filter);
        set_slider(0);
        surface s = blank();
        cairo_t *cr = cairo_create(s.get());
        plot_layout items = DrawStepExact(cr, {area_px, area_px}, filter, 0, with_views(views));
        cairo_destroy(cr);
        EXPECT_NE(item_of(items, plot_mark::readout, k.first), nullptr);
        EXPECT_NE(item_of(items, plot_mark::readout, k.second), nullptr);
        EXPECT_NE(item_of(items, plot_mark::readout, k.figures), nullptr);
    }
}

struct zero_line_case {
    const char *type;
    double zero, g;
};

TEST(StepPlot, ZeroLineAndScaleByClass) {
    const zero_line_case cases[] = {
        {"Low-pass", 0.2 * c1 + 0.8 * c2, 0.6},
        {"High-pass", 0.4 * c1 + 0.6 * c2, 0.5},
        {"Band-pass", 0.5 * c1 + 0.5 * c2, 0.4},
    };
    for (const zero_line_case &k : cases) {
        SCOPED_TRACE(k.type);
        design(k.type, "1000", "4");
        set_slider(0);
        surface s = render(step);
        EXPECT_TRUE(near(s.get(), 745, px(k.zero), 1, curve_ink));
        for (int i : {20, 200, 700})
            EXPECT_TRUE(near(s.get(), step_x(i), step_y(k.zero, k.g, filter.step_resp[i]), 1, curve_ink)) << i;
    }
}

// ---------------------------------------------------------------- pole plot

constexpr double pole_width = c2 - left, pole_height = c2 - c1;
constexpr rgb pole_background{0.5, 0.5, 0.8};

// The poles of a normalised third-order Butterworth: scale 4/3.
void pole_fixture(unsigned n, unsigned zeroes, double T, double tau) {
    const std::complex<double> p[] = {{-0.5, 0.8660254}, {-0.7071, 0.7071}, {-1, 0}, {-0.7071, -0.7071}, {-0.5, -0.8660254}};
    filter.poles = n;
    filter.zeroes = zeroes;
    if (n == 3) {
        filter.st[0].pole = p[0];
        filter.st[1].pole = p[2];
        filter.st[2].pole = p[4];
    } else {
        filter.st[0].pole = p[0];
        filter.st[1].pole = p[1];
        filter.st[2].pole = p[3];
        filter.st[3].pole = p[4];
    }
    for (unsigned i = 0; i < n / 2; i++) {
        filter.st[i].T = T;
        filter.st[i].q = 0.7071;
    }
    for (stage &s : filter.st) s.zero = 0.0, s.Tz = 0;
    filter.tau = tau;
}

double pole_x(std::complex<double> p, double xyscale) {
    return px(left + 0.9 * pole_width + 0.5 * pole_width * p.real() / xyscale);
}
double pole_y(std::complex<double> p, double xyscale) {
    return px(c1 + 0.5 * pole_height - 0.5 * pole_width * p.imag() / xyscale);
}

int row_differences(cairo_surface_t *plot, unsigned row, const char *text) {
    double x = left + 0.025 * pole_width, y = (row + 1) * pole_height / 20;
    surface ref = reference_text(pole_background, {0, 0, 0}, 0.25, x, y, text);
    int base = static_cast<int>(px(y));
    // Pole labels start further right.
    return differences(plot, ref.get(), static_cast<int>(px(x)) - 3, base - 24, 300, base + 7);
}

TEST(PolePlot, CrossesAxesAndBackground) {
    pole_fixture(3, 0, 0.0005, -0.05);
    surface s = render(poles);
    pixel bg = pixel_at(s.get(), 200, 700);
    EXPECT_EQ(bg.r, 128);
    EXPECT_EQ(bg.b, 204);
    EXPECT_TRUE(near(s.get(), px(left + 0.9 * pole_width), 650, 1, dark));
    EXPECT_TRUE(near(s.get(), 100, px(c1 + 0.5 * pole_height), 1, dark));
    double xyscale = 4.0 / 3;
    for (unsigned i = 0; i < 3; i++) {
        std::complex<double> p = filter.st[i].pole;
        double x = pole_x(p, xyscale), y = pole_y(p, xyscale);
        EXPECT_TRUE(near(s.get(), x + 0.015 * pole_width * 75, y, 1, dark)) << i;
        EXPECT_TRUE(near(s.get(), x, y + 0.015 * pole_height * 75, 1, dark)) << i;
        EXPECT_FALSE(near(s.get(), x + 0.04 * pole_width * 75, y + 0.04 * pole_height * 75, 2, dark)) << i;
    }
}

// Where dark lines at least `arm` pixels long each way cross: the axes'
// origin and the poles' crosses, in pixels.
std::vector<std::complex<double>> crossings(cairo_surface_t *s, int width, int height, int arm) {
    auto is_dark = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && dark(pixel_at(s, x, y)); };
    auto run = [&](int x, int y, int dx, int dy) {
        int n = 0;
        while (is_dark(x + (n + 1) * dx, y + (n + 1) * dy)) n++;
        return n;
    };
    std::vector<std::complex<double>> sums;
    std::vector<int> counts;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            if (!is_dark(x, y) || std::min(run(x, y, 1, 0), run(x, y, -1, 0)) < arm ||
                std::min(run(x, y, 0, 1), run(x, y, 0, -1)) < arm)
                continue;
            size_t k = 0;
            while (k < sums.size() && std::abs(sums[k] / double(counts[k]) - std::complex<double>(x, y)) > 4) k++;
            if (k == sums.size()) {
                sums.push_back(0);
                counts.push_back(0);
            }
            sums[k] += std::complex<double>(x, y);
            counts[k]++;
        }
    for (size_t k = 0; k < sums.size(); k++) sums[k] /= double(counts[k]);
    return sums;
}

// One scale on both axes, the imaginary part growing upward: the crosses of
// a Butterworth's poles lie on a circle about the origin in pixels, and the
// label above the real axis is the pole with the positive imaginary part.
TEST(PolePlot, ButterworthPolesOnACircleWithJOmegaUp) {
    const struct {
        int width, height;
    } areas[] = {{750, 750}, {500, 750}, {750, 500}};
    for (const auto &a : areas) {
        SCOPED_TRACE(std::to_string(a.width) + " x " + std::to_string(a.height));
        design("Low-pass", "1000", "4");
        surface s{cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height), cairo_surface_destroy};
        cairo_t *cr = cairo_create(s.get());
        plot_layout items = Draw_poles(cr, {double(a.width), double(a.height)}, filter, 0, plot_options{});
        cairo_destroy(cr);
        cairo_surface_t *plain_s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
        cr = cairo_create(plain_s);
        Draw_poles(cr, {double(a.width), double(a.height)}, filter, 0, plain());
        cairo_destroy(cr);
        std::vector<std::complex<double>> found = crossings(plain_s, a.width, a.height, 8);
        cairo_surface_destroy(plain_s);
        ASSERT_EQ(found.size(), 5u);    // the origin and four poles
        // The origin is where the longest lines cross: the right-most crossing.
        auto origin = std::max_element(found.begin(), found.end(),
                                       [](auto p, auto q) { return p.real() < q.real(); });
        const std::complex<double> o = *origin;
        found.erase(origin);
        double r0 = std::abs(found[0] - o);
        int above = 0;
        for (std::complex<double> c : found) {
            EXPECT_NEAR(std::abs(c - o), r0, 1.0) << c;
            above += c.imag() < o.imag();
        }
        EXPECT_EQ(above, 2);
        // Each label beside a cross above the axis reads "+ i*".
        for (const plot_item &i : items) {
            if (i.kind != plot_mark::pole_label) continue;
            const double mid = (i.box.y0 + i.box.y1) / 2;
            const bool plus = i.text.find(" + i*") != std::string::npos;
            EXPECT_EQ(plus, mid < o.imag()) << i.text;
        }
    }
}

struct row_case {
    unsigned poles;
    double T, tau;
    const char *stage, *lag;    // rows 0 and poles/2; lag null: that row is empty
};

// Time constants in engineering notation with their unit, whatever their size.
TEST(PolePlot, StageAndLagLinesInEngineeringNotation) {
    const row_case cases[] = {
        {3, 0.0005, -0.0005, "T = 500.0 \u00b5s q = 0.71 ", "Tau = 500.0 \u00b5s "},
        {3, 0.005, -0.005, "T = 5.000 ms q = 0.71 ", "Tau = 5.000 ms "},
        {3, 0.05, -0.05, "T = 50.00 ms q = 0.71 ", "Tau = 50.00 ms "},
        {3, 44.72e-9, -1e-6, "T = 44.72 ns q = 0.71 ", "Tau = 1.000 \u00b5s "},
        {4, 0.05, -0.05, "T = 50.00 ms q = 0.71 ", nullptr},
    };
    for (const row_case &k : cases) {
        SCOPED_TRACE(k.stage);
        pole_fixture(k.poles, 0, k.T, k.tau);
        surface s = render(poles);
        EXPECT_EQ(row_differences(s.get(), 0, k.stage), 0);
        EXPECT_EQ(row_differences(s.get(), k.poles / 2, k.lag != nullptr ? k.lag : ""), 0);
    }
}

TEST(PolePlot, ZerosAtTheOriginOnlyWhenThereAreSome) {
    for (unsigned zeroes : {0u, 3u}) {
        SCOPED_TRACE(zeroes);
        pole_fixture(3, zeroes, 0.05, -0.05);
        surface s = render(poles);
        double cx = px(left + 0.9 * pole_width), cy = px(c1 + 0.5 * pole_height);
        double r = 0.025 * pole_width * 75;
        EXPECT_EQ(near(s.get(), cx + r * M_SQRT1_2, cy - r * M_SQRT1_2, 1, white), zeroes != 0);
        EXPECT_EQ(near(s.get(), cx - r * M_SQRT1_2, cy + r * M_SQRT1_2, 1, white), zeroes != 0);
        double text_y = cy - 0.025 * pole_width * 75;
        EXPECT_EQ(any_in(s.get(), static_cast<int>(px(left + 0.8 * pole_width)), static_cast<int>(text_y) - 16,
                         static_cast<int>(cx) - 3, static_cast<int>(text_y), dark),
                  zeroes != 0);
    }
}

// A notch's zeros off the origin: a white circle at each place on the
// imaginary axis, each labelled with its value as the poles are, beside it;
// its stage's row names the notch.
TEST(PolePlot, AxisZerosCircledAndLabelled) {
    pole_fixture(3, 4, 0.05, -0.05);
    filter.st[0].Tz = 1 / (2 * M_PI * 500);
    const struct {
        std::complex<double> zero;
        const char *label;
    } zeros[] = {{{0, 3}, "0 + i*3.000"}, {{0, 2}, "0 + i*2.000"}, {{0, -2}, "0 - i*2.000"}, {{0, -3}, "0 - i*3.000"}};
    for (unsigned i = 0; i < 4; i++) filter.st[i].zero = zeros[i].zero;
    surface s = blank();
    cairo_t *cr = cairo_create(s.get());
    const plot_layout items = Draw_poles(cr, {area_px, area_px}, filter, 0, plain());
    cairo_destroy(cr);
    // The zero at 3j is the largest extent: 3 at three quarters of the half height.
    const double ox = px(left + 0.9 * pole_width), oy = px(c1 + 0.5 * pole_height);
    const double per_unit = 0.5 * std::min(pole_width, pole_height) * 75 / (3 * 4.0 / 3.0), r = 0.025 * pole_width * 75;
    for (const auto &z : zeros) {
        SCOPED_TRACE(z.label);
        const double y = oy - per_unit * z.zero.imag();
        EXPECT_TRUE(near(s.get(), ox - r, y, 1, white));
        EXPECT_TRUE(near(s.get(), ox + r, y, 1, white));
        const plot_item *label = item_of(items, plot_mark::zero_label, z.label);
        ASSERT_NE(label, nullptr);
        EXPECT_LT(std::fabs((label->box.y0 + label->box.y1) / 2 - y), 0.06 * area_px);
        EXPECT_LT(std::fabs((label->box.x0 + label->box.x1) / 2 - ox), 0.35 * area_px);
    }
    // No zero is at the origin: no circle there, and no count of them.
    EXPECT_FALSE(near(s.get(), ox + r * M_SQRT1_2, oy - r * M_SQRT1_2, 1, white));
    for (const plot_item &i : items) EXPECT_NE(i.kind, plot_mark::zero_count) << i.text;
    EXPECT_EQ(row_differences(s.get(), 0, "T = 50.00 ms q = 0.71 fz = 500.0 Hz "), 0);
}

TEST(PolePlot, ScaleIsFourThirdsOfTheLargestExtent) {
    TFilter f;
    f.poles = 3;
    f.st[0].pole = {-0.5, 0.866};
    f.st[1].pole = {-1, 0};
    f.st[2].pole = {-0.5, -0.866};
    EXPECT_EQ(scale(f), 4.0 / 3.0);
    f.st[1].pole = {-0.2, 0};
    EXPECT_EQ(scale(f), 0.866 * 4.0 / 3.0);
    f.poles = 0;
    EXPECT_EQ(scale(f), 0.0);
}

// ---------------------------------------------------------------- scales

// The scales lie under what the plots always drew: every pixel that is the
// curve's, the cursor's or the read-out's own ink without the scales is the
// same with them.
TEST(Plots, ScalesLeaveTheCurvesCursorAndReadOutAsTheyWere) {
    struct {
        const char *type;
        plot_fn plot;
    } cases[] = {{"Low-pass", bode}, {"High-pass", bode}, {"Band-pass", step}, {"Low-pass", step}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.type);
        design(k.type, "1000", "4");
        set_slider(330);
        surface without = render(k.plot), with = render(k.plot, nullptr, plot_options{});
        int own = 0, changed = 0;
        for (int y = 0; y < area_px; y++)
            for (int x = 0; x < area_px; x++) {
                pixel p = pixel_at(without.get(), x, y), q = pixel_at(with.get(), x, y);
                bool ink = (p.r == 128 && p.g == 128 && p.b == 255) || (p.r == 230 && p.g == 230 && p.b == 255) ||
                           (p.r == 255 && p.g == 255 && p.b == 255);
                own += ink;
                changed += ink && (p.r != q.r || p.g != q.g || p.b != q.b);
            }
        EXPECT_GT(own, 1000);
        EXPECT_EQ(changed, 0);
        EXPECT_GT(differences(without.get(), with.get(), 0, 0, area_px, area_px), 1000) << "no scales drawn";
    }
}

// ---------------------------------------------------------------- locales

// Read-outs and labels have decimal points under a decimal-comma locale,
// whatever the caller set: every pixel as under "C".
TEST(Plots, ADecimalCommaLocaleChangesNoPixel) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    design("Low-pass", "1000", "3");
    pole_fixture(3, 0, 0.0005, -0.0005);
    views.log = log_view_of(filter);    // as the log view coming into the window computes it
    views.step = step_view_of(filter);
    set_slider(333);
    const plot_fn log = DrawBodeLog;
    for (plot_fn plot : {poles, bode, step, log}) {
        ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
        surface c = render(plot, nullptr, plot_options{});
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            std::setlocale(LC_ALL, before.c_str());
            GTEST_SKIP() << "the locale de_DE.UTF-8 is not generated on this machine";
        }
        char probe[16];
        std::snprintf(probe, sizeof probe, "%0.1f", 0.5);
        ASSERT_STREQ(probe, "0,5") << "not a decimal-comma locale";
        surface comma = render(plot, nullptr, plot_options{});
        std::setlocale(LC_ALL, before.c_str());
        EXPECT_EQ(differences(c.get(), comma.get(), 0, 0, area_px, area_px), 0);
    }
}

// ---------------------------------------------------------------- partial redraws

// Uncovering part of the window clips the redraw to it: the part must show
// exactly what the full redraw shows there, and nothing outside it changes.
TEST(Plots, PartialRedrawOnlyCutsThePicture) {
    design("High-pass", "1000", "3");
    pole_fixture(3, 3, 0.05, -0.05);
    set_slider(500);
    const double clip[] = {40, 30, 300, 250};
    const plot_fn log = DrawBodeLog;
    for (const plot_options &options : {plain(), plot_options{}})
        for (plot_fn plot : {poles, bode, step, log}) {
            if (plot == bode) design("Low-pass", "1000", "3");
            if (plot == log) views.log = log_view_of(filter);
            views.step = step_view_of(filter);
            surface full = render(plot, nullptr, options), part = render(plot, clip, options);
            EXPECT_EQ(differences(full.get(), part.get(), 40, 30, 340, 280), 0);
            surface untouched = blank();
            EXPECT_EQ(differences(untouched.get(), part.get(), 400, 400, 750, 750), 0);
        }
}

}  // namespace
