// An exported plot read back by real readers: the PNG by cairo, the SVG
// rendered by librsvg (rsvg-convert), the PDF by poppler (pdftoppm), each
// against the PNG within a small tolerance for their own antialiasing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/Plot_export.h"
#include "engine/Step_figures.h"
#include "plot_support.h"
#include "cli/Log_view_responses.h"

namespace {

constexpr int width = 600, height = 450;

// The share of pixels whose channels differ from the other image's by more
// than `tolerance`, after each is blurred over 5 x 5 pixels (glyphs are
// hinted on the image surface and not in the vector formats, so text moves by
// a pixel or so).
double differing_share(cairo_surface_t *a, cairo_surface_t *b, int tolerance) {
    auto blurred = [](cairo_surface_t *s, int x, int y, int shift) {
        int sum = 0, n = 0;
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++) {
                int xx = std::min(std::max(x + dx, 0), width - 1), yy = std::min(std::max(y + dy, 0), height - 1);
                pixel p = pixel_at(s, xx, yy);
                sum += shift == 0 ? p.r : shift == 1 ? p.g : p.b;
                n++;
            }
        return sum / n;
    };
    int off = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            for (int c = 0; c < 3; c++)
                if (std::abs(blurred(a, x, y, c) - blurred(b, x, y, c)) > tolerance) {
                    off++;
                    break;
                }
    return static_cast<double>(off) / (width * height);
}

cairo_surface_t *as_rgb24(cairo_surface_t *s) {
    cairo_surface_t *out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t *cr = cairo_create(out);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

TEST(Export, SvgAndPdfReadByTheirReadersMatchThePng) {
    controls c{"Band-pass", "Chebyshev", "Sallen and Key", "1000", "100000", "3", "0.5", "300"};
    testing::internal::CaptureStdout();
    ASSERT_EQ(design_command(filter, "F-d\n", c).refusal, "");
    testing::internal::GetCapturedStdout();
    const view_caches views = views_of(filter);
    char dir[] = "/tmp/tarnwick_export_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string d = dir;
    cairo_surface_t *previous = nullptr;    // the other view's PNG: the measure tells plots apart
    for (view v : {view::bode_log, view::poles}) {
        SCOPED_TRACE(v == view::poles ? "poles" : "log");
        for (const char *ext : {"png", "svg", "pdf"})
            ASSERT_EQ(export_plot(v, {width, height}, filter, views, 400, d + "/plot." + ext), "") << ext;
        ASSERT_EQ(std::system(("rsvg-convert -w 600 -h 450 -o '" + d + "/svg.png' '" + d + "/plot.svg'").c_str()), 0);
        ASSERT_EQ(std::system(("pdftoppm -png -r 72 -singlefile '" + d + "/plot.pdf' '" + d + "/pdf'").c_str()), 0);
        cairo_surface_t *png = as_rgb24(cairo_image_surface_create_from_png((d + "/plot.png").c_str()));
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        for (const char *read : {"svg.png", "pdf.png"}) {
            cairo_surface_t *other = cairo_image_surface_create_from_png((d + "/" + read).c_str());
            ASSERT_EQ(cairo_surface_status(other), CAIRO_STATUS_SUCCESS) << read;
            ASSERT_EQ(cairo_image_surface_get_width(other), width) << read;
            ASSERT_EQ(cairo_image_surface_get_height(other), height) << read;
            other = as_rgb24(other);
            EXPECT_LT(differing_share(png, other, 48), 0.03) << read;
            cairo_surface_destroy(other);
        }
        if (previous != nullptr) {
            EXPECT_GT(differing_share(png, previous, 48), 0.2);
            cairo_surface_destroy(previous);
        }
        previous = png;
    }
    cairo_surface_destroy(previous);
    std::system(("rm -rf '" + d + "'").c_str());
}

}  // namespace

// The PNG at zlib's fastest level is still a PNG: libpng (through cairo)
// checks its chunks' CRCs and its zlib stream, and gives back every pixel
// as painted; odd sizes too, and a size whose rows outgrow one deflate
// buffer.
TEST(Export, PngReadsBackPixelForPixel) {
    controls c{"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100000", "6", "0.5", "300"};
    testing::internal::CaptureStdout();
    ASSERT_EQ(design_command(filter, "F-d\n", c).refusal, "");
    testing::internal::GetCapturedStdout();
    char dir[] = "/tmp/tarnwick_png_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/plot.png";
    const struct {
        view v;
        int w, h;
    } cases[] = {{view::bode, 600, 450}, {view::step, 1, 1}, {view::poles, 333, 77}, {view::bode, 2500, 40}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        ASSERT_EQ(export_plot(k.v, {double(k.w), double(k.h)}, filter, {}, 0, path), "");
        cairo_surface_t *painted = cairo_image_surface_create(CAIRO_FORMAT_RGB24, k.w, k.h);
        cairo_t *cr = cairo_create(painted);
        paint(k.v, cr, {double(k.w), double(k.h)}, filter, 0, with_views({}));
        cairo_destroy(cr);
        cairo_surface_t *read = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(read), k.w);
        ASSERT_EQ(cairo_image_surface_get_height(read), k.h);
        int differing = 0;
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) {
                pixel a = pixel_at(painted, x, y), b = pixel_at(read, x, y);
                differing += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_EQ(differing, 0);
        cairo_surface_destroy(read);
        cairo_surface_destroy(painted);
    }
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}
