// The specification's verdict in the log view stays off the magnitude panel:
// below the cursor's two read-out lines where it fits there, as it always
// was, else above them, else with them from the area's top edge down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/View_calc.h"
#include "plot_support.h"
#include "support/files.h"

namespace {

using surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The magnitude panel's top edge, in pixels of an area `height` high, and
// the read-out's ink (0.9, 0.9, 1.0), which nothing in the panel shares.
double panel_top_px(int height) { return 0.17 * height; }
bool readout_ink(pixel p) { return p.r > 200 && p.g > 200 && p.b > 240; }

// Low-pass, 1 kHz, against 3 dB to 1 kHz and 60 dB from 2 kHz: one line of
// verdict for the design; synthesised (E12 resistors, a 1 MHz op-amp), a
// second for the circuit as built.
TFilter judged(bool synthesised) {
    controls c{"Low-pass", "Butterworth", "Sallen and Key", "1000", "100000", "10", "0.5", "1"};
    c.resistors = "E12";
    c.gbw = "1e6";
    c.specification = {"1k", "2k", "3", "60", ""};
    TFilter f;
    testing::internal::CaptureStdout();
    EXPECT_EQ(design_command(f, synthesised ? "Syn\n" : "F-d\n", c).refusal, "");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(f.specification.judged);
    return f;
}

surface render(const TFilter &f, int width, int height, plot_layout &items) {
    surface s{cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy};
    cairo_t *cr = cairo_create(s.get());
    const view_caches views = views_of(f);   // as the log view coming into the window computes them
    items = DrawBodeLog(cr, {double(width), double(height)}, f, 0, with_views(views));
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    return s;
}

// In the graphics window's area, the two lines of verdict would reach into
// the panel below the cursor's lines; above them, the panel's top rows hold
// no read-out text, and the verdict's text is there above the cursor's.
TEST(LogViewVerdict, TwoLinesGoAboveTheReadOutClearOfThePanel) {
    test_support::scratch_directory dir;
    const TFilter f = judged(true);
    plot_layout items;
    surface s = render(f, area_px, area_px, items);
    const int top = static_cast<int>(panel_top_px(area_px)) + 1;
    for (int y = top; y < top + 20; y++)
        for (int x = 40; x < area_px - 10; x++)
            ASSERT_FALSE(readout_ink(pixel_at(s.get(), x, y))) << "read-out text in the panel at " << x << ", " << y;
    int above = 0;
    for (int y = 0; y < 50; y++)
        for (int x = 0; x < area_px; x++) above += readout_ink(pixel_at(s.get(), x, y));
    EXPECT_GT(above, 200) << "no verdict above the cursor's read-out";
}

// Over sizes: every read-out line inside the area, apart from the others
// and above the panel; the verdict first where it could not stay below.
TEST(LogViewVerdict, ReadOutLinesClearOfThePanelAtEverySize) {
    struct size_case {
        int width, height;
        bool synthesised;
        bool verdict_first;
    };
    const size_case cases[] = {
        {area_px, area_px, false, false},    // one line fits below, as it always did
        {area_px, area_px, true, true},
        {1000, 1000, true, false},           // room below for both
        {1100, 900, true, true},
        {600, 500, true, true},              // from the top edge down
        {600, 500, false, true},
    };
    test_support::scratch_directory dir;
    const TFilter designs[] = {judged(false), judged(true)};
    for (const size_case &k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + " x " + std::to_string(k.height) + (k.synthesised ? ", as built" : ""));
        plot_layout items;
        render(designs[k.synthesised], k.width, k.height, items);
        std::vector<plot_item> lines;
        for (const plot_item &i : items)
            if (i.kind == plot_mark::readout) lines.push_back(i);
        ASSERT_EQ(lines.size(), k.synthesised ? 4u : 3u);
        for (size_t a = 0; a < lines.size(); a++) {
            EXPECT_GE(lines[a].box.y0, 0) << lines[a].text;
            EXPECT_LE(lines[a].box.y1, panel_top_px(k.height)) << lines[a].text;
            for (size_t b = 0; b < a; b++)
                EXPECT_TRUE(lines[a].box.y0 >= lines[b].box.y1 || lines[b].box.y0 >= lines[a].box.y1)
                    << lines[a].text << " and " << lines[b].text;
        }
        // The cursor's lines come first in the layout, the verdict after them.
        EXPECT_EQ(lines[2].text.rfind("The design ", 0), 0u) << lines[2].text;
        EXPECT_EQ(lines[2].box.y1 < lines[0].box.y0, k.verdict_first);
    }
}

}  // namespace
