// The log view's curves over the design's: the circuit as built, against the
// closed form of its stage relations, and the digital filter, against the
// bilinear transform of the analog stages, both at the view's own
// frequencies (beyond the linear plot's grid, which ends at twice the design
// frequency); and their dB in the read-out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "circuits/Circuit_relations.h"
#include "digital/bilinear_reference.h"
#include "engine/Transfer_function.h"
#include "plot_support.h"
#include "cli/Log_view_responses.h"
#include "io/Constants.h"

namespace {

using surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The frame of a 750 x 750 area in user units, and the magnitude panel: from
// 0.17 to 0.57 of the height, the dB range from the design's own curve (10 dB
// above its peak rounded up to 10 dB, at least +10; its low end rounded down
// to 20 dB and no higher than -60, the curve floored at -200 dB).
constexpr double c1 = -1.0 / 75, c2 = 749.0 / 75, left = c1 + (c2 - c1) / 100, width = c2 - left;

double decibels(double gain) { return gain > 0 ? 20 * std::log10(gain) : -400; }

// Decibels at the view's 1000 frequencies; a band-pass divided by its peak there.
std::vector<double> on_grid(const TFilter &f, double (*gain)(const TFilter &, double hz)) {
    const log_span span = log_span_of(f);
    std::vector<double> g(grid_points), db(grid_points);
    for (int i = 0; i < grid_points; i++) g[i] = gain(f, log_frequency(span, i));
    const double peak = f.fclass == Bandpass ? *std::max_element(g.begin(), g.end()) : 1;
    for (int i = 0; i < grid_points; i++) db[i] = decibels(g[i] / peak);
    return db;
}

double design_gain(const TFilter &f, double hz) { return std::abs(response_at(cascade_of(f), two_pi * hz)); }

struct magnitude_panel {
    double low, high, y_top, y_bottom;
    explicit magnitude_panel(const TFilter &f) {
        const std::vector<double> db = on_grid(f, design_gain);
        const double hi = *std::max_element(db.begin(), db.end());
        const double lo = std::max(*std::min_element(db.begin(), db.end()), -200.0);
        high = std::max(10.0, std::ceil(hi / 10) * 10 + 10);
        low = std::min(-60.0, std::floor(lo / 20) * 20);
        y_top = c1 + 0.17 * (c2 - c1);
        y_bottom = c1 + 0.57 * (c2 - c1);
    }
    double y(double db) const { return px(y_bottom - (std::clamp(db, low, high) - low) / (high - low) * (y_bottom - y_top)); }
};

double x_at(int index) { return px(left + index * width / 1000); }

bool built_ink(pixel p) { return p.g >= 180 && p.r <= 120 && p.b <= 120; }
bool digital_ink(pixel p) { return p.r > 120 && p.g > 0.4 * p.r && p.g < 0.85 * p.r && p.b < 0.6 * p.r; }

int count(cairo_surface_t *s, bool (*ok)(pixel)) {
    int n = 0;
    for (int y = 0; y < area_px; y++)
        for (int x = 0; x < area_px; x++) n += ok(pixel_at(s, x, y));
    return n;
}

// Without the scales, whose grid would cross the curves; the layout gives the
// read-out. The view's responses computed as when it comes into the window.
surface render(const TFilter &f, cursor_position cursor, plot_layout *l = nullptr) {
    surface s{cairo_image_surface_create(CAIRO_FORMAT_RGB24, area_px, area_px), cairo_surface_destroy};
    cairo_t *cr = cairo_create(s.get());
    view_caches views;
    views.log = log_view_of(f);
    plot_options plain;
    plain.scales = false;
    plain.caches = &views;
    plot_layout out = DrawBodeLog(cr, {area_px, area_px}, f, cursor, plain);
    if (l != nullptr) *l = out;
    cairo_destroy(cr);
    return s;
}

void synthesise(TFilter &f, const controls &c) {
    testing::internal::CaptureStdout();
    const std::string synth = design_command(f, "Syn\n", c).refusal, plot = design_command(f, "F-d\n", c).refusal;
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(synth, "");
    ASSERT_EQ(plot, "");
}

// The dB after "<what> " in the first read-out line.
double readout_db(const plot_layout &l, const std::string &what) {
    const std::string &text = l.at(0).text;
    const std::size_t at = text.find(", " + what + " ");
    if (at == std::string::npos) return NAN;
    return std::stod(text.substr(at + what.size() + 3));
}

// Each stage with an ideal op-amp as its relations give it: a biquad (or the
// lag) of its own f0, q and reference gain.
double built_gain(const TFilter &f, double hz) {
    std::complex<double> h = 1;
    for (unsigned k = 0; k < f.built_count; k++) {
        const built_stage &b = f.built[k];
        const relation_figures r = ideal_figures(b);
        const std::complex<double> u(0, hz / r.f0);
        const bool lag = b.kind == stage_kind::rc_lag;
        const std::complex<double> d = lag ? u + 1.0 : u * u + u / r.q + 1.0;
        const std::complex<double> n = b.fclass == Lowpass ? 1.0 : b.fclass == Highpass ? (lag ? u : u * u) : u / r.q;
        h *= r.gain * n / d;
    }
    return std::abs(h);
}

}  // namespace

// Rounded values move the circuit off the design; its curve is where its own
// components put it, two decades either side, and so is its dB at the cursor.
TEST(LogViewCurves, TheCircuitAsBuiltFromItsComponents) {
    const controls designs[] = {
        {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "1", "1", "E12"},
        {"High-pass", "Butterworth", "Rauch", "1e6", "100", "4", "1", "1", "E12"},
        {"Band-pass", "Butterworth", "Rauch", "1000", "100", "3", "1", "200", "E24"},
        {"Band-pass", "Chebyshev", "Sallen and Key", "1", "100", "2", "1", "0.2", "E24"},
        {"Low-pass", "Bessel", "Rauch", "0.01", "100", "3", "1", "1", "E12"},
    };
    TFilter f;
    for (const controls &c : designs) {
        SCOPED_TRACE(c.type + " " + c.circuit + " " + c.freq + " Hz, " + c.resistors);
        synthesise(f, c);
        ASSERT_GT(f.built_count, 0u);
        const magnitude_panel panel(f);
        const std::vector<double> built = on_grid(f, built_gain);
        plot_layout l;
        const surface s = render(f, 0, &l);
        for (int i : {40, 150, 300, 460, 540, 700, 850, 960}) {
            // Beyond the panel the curve lies on its edge.
            if (built[i] < panel.low) continue;
            EXPECT_TRUE(near(s.get(), x_at(i), panel.y(built[i]), 2, built_ink))
                << i << ": " << built[i] << " dB at " << x_at(i) << ", " << panel.y(built[i]);
        }
        for (int i : {0, 480, 500, 520, 990}) {
            render(f, i, &l);
            EXPECT_NEAR(readout_db(l, "as built"), built[i], 0.0051) << i << ": " << l[0].text;
        }
        EXPECT_TRUE(std::isnan(readout_db(l, "digital")));
    }
    // A changed design drops the circuit as built, and its curve with it.
    controls changed = designs[0];
    changed.freq = "2000";
    testing::internal::CaptureStdout();
    ASSERT_EQ(design_command(f, "F-d\n", changed).refusal, "");
    testing::internal::GetCapturedStdout();
    plot_layout l;
    EXPECT_EQ(count(render(f, 500, &l).get(), built_ink), 0);
    EXPECT_TRUE(std::isnan(readout_db(l, "as built")));
}

// The digital filter's magnitude up to fs/2, as the bilinear transform of the
// analog stages gives it, and its dB at the cursor below fs/2 only.
TEST(LogViewCurves, TheDigitalFilterUpToHalfTheSamplingFrequency) {
    const controls designs[] = {
        {"Low-pass", "Butterworth", "Discrete", "1000", "48000", "5", "1", "1"},
        {"High-pass", "Chebyshev", "Discrete", "1000", "48000", "4", "1", "1"},
        {"Band-pass", "Butterworth", "Discrete", "1000", "48000", "3", "1", "300"},
        {"Low-pass", "Bessel", "Discrete", "1e6", "4e6", "3", "1", "1"},
    };
    TFilter f;
    for (const controls &c : designs) {
        SCOPED_TRACE(c.type + " " + c.freq + " Hz at " + c.samplingfreq + " Hz");
        synthesise(f, c);
        ASSERT_GT(f.digital.count, 0u);
        const bilinear_reference::reference ref = bilinear_reference::of(f);
        const magnitude_panel panel(f);
        const log_span span = log_span_of(f);
        plot_layout l;
        const surface s = render(f, 0, &l);
        int drawn = 0;
        for (int i = 20; i < grid_points; i += 45) {
            const double hz = log_frequency(span, i), db = decibels(double(ref.magnitude(hz)));
            if (hz >= f.samplingfreq / 2 || db < panel.low) continue;
            drawn++;
            EXPECT_TRUE(near(s.get(), x_at(i), panel.y(db), 2, digital_ink)) << hz << " Hz: " << db << " dB";
        }
        EXPECT_GE(drawn, 6);
        // Past fs/2 only the mark at fs/2 is in the digital ink: nothing right of it.
        const double nyquist_x = px(left + width * std::log(f.samplingfreq / 2 / span.low) / std::log(span.high / span.low));
        for (int x = static_cast<int>(nyquist_x) + 3; x < area_px; x += 7)
            for (int y = 0; y < area_px; y++) ASSERT_FALSE(digital_ink(pixel_at(s.get(), x, y))) << x << ", " << y;
        for (int i : {0, 300, 500, 650}) {
            render(f, i, &l);
            const double hz = log_frequency(span, i);
            if (hz < f.samplingfreq / 2)
                EXPECT_NEAR(readout_db(l, "digital"), decibels(double(ref.magnitude(hz))), 0.0051) << l[0].text;
            else
                EXPECT_TRUE(std::isnan(readout_db(l, "digital"))) << l[0].text;
        }
        EXPECT_TRUE(std::isnan(readout_db(l, "as built")));
    }
}
