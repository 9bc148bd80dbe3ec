// The linear Bode plot shades the mask below the peak of the curve it draws:
// built for an asked gain, the design's curve at its true gain and the mask
// with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plot_support.h"
#include "support/files.h"

namespace {

using surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The plot's y of a gain in dB in a 750 x 750 area: 0 dB a third of the way
// down, 20 dB per 3 user units; x of a frequency on the axis to 2 f0.
double y_px(double db) { return px((2 * (-1.0 / 75) + 749.0 / 75) / 3 - 3 * db / 20); }
double x_px(double hz, double fmax) {
    const double left = -1.0 / 75 + 0.1;
    return px(left + hz / fmax * (749.0 / 75 - left));
}
// The mask's ink (0.85, 0.2, 0.2) at 0.3 over the black background.
bool shaded(pixel p) { return p.r > 40 && p.r > 2 * p.g && p.r > 2 * p.b; }
bool background(pixel p) { return p.r < 20 && p.g < 20 && p.b < 20; }

// Low-pass at 1 kHz built for 20 dB, against 3 dB to 1 kHz and 40 dB from
// 2 kHz: at 700 Hz, clear of the read-out, the curve is at 20 dB; 1.5 dB
// below it is allowed and 4 dB below it forbidden.
TEST(BodeMask, ShadedBelowThePeakAtTheAskedGain) {
    struct gain_case {
        const char *gain;
        double peak_db;
    };
    const gain_case cases[] = {{"", 0}, {"20", 20}, {"-6", -6}};
    test_support::scratch_directory dir;
    for (const gain_case &k : cases) {
        SCOPED_TRACE(std::string("gain ") + k.gain);
        controls c{"Low-pass", "Butterworth", "Sallen and Key", "1000", "100000", "4", "0.5", "1"};
        c.gain = k.gain;
        c.specification = {"1k", "2k", "3", "40", ""};
        TFilter f;
        testing::internal::CaptureStdout();
        ASSERT_EQ(design_command(f, "Syn\n", c).refusal, "");
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(f.specification.judged);
        const view_caches views = views_of(f);
        surface s{cairo_image_surface_create(CAIRO_FORMAT_RGB24, area_px, area_px), cairo_surface_destroy};
        cairo_t *cr = cairo_create(s.get());
        plot_options plain;
        plain.scales = false;
        DrawBode(cr, {area_px, area_px}, f, 0, with_views(views, plain));
        cairo_destroy(cr);
        const double x = x_px(700, f.fmax);
        EXPECT_TRUE(background(pixel_at(s.get(), int(x), int(y_px(k.peak_db - 1.5)))));
        EXPECT_TRUE(shaded(pixel_at(s.get(), int(x), int(y_px(k.peak_db - 4)))));
    }
}

}  // namespace
