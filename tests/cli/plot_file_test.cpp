#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

using surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

surface load_png(const std::string &path) { return {cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy}; }

// The red, green and blue samples of an image, row by row.
std::vector<double> samples(cairo_surface_t *s, int &w, int &h) {
    cairo_surface_flush(s);
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    std::vector<double> v;
    for (int y = 0; y < h; y++) {
        auto row = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < w; x++)
            for (int shift : {16, 8, 0}) v.push_back((row[x] >> shift) & 0xff);
    }
    return v;
}

// A 7 x 7 box blur: renderers place a line's or a glyph's edge a fraction of
// a pixel apart; what they draw, and where, survives it.
std::vector<double> blurred(const std::vector<double> &v, int w, int h) {
    std::vector<double> across(v.size()), out(v.size());
    const int r = 3;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++) {
                double t = 0;
                for (int d = -r; d <= r; d++) t += v[3 * (y * w + std::clamp(x + d, 0, w - 1)) + c];
                across[3 * (y * w + x) + c] = t / (2 * r + 1);
            }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++) {
                double t = 0;
                for (int d = -r; d <= r; d++) t += across[3 * (std::clamp(y + d, 0, h - 1) * w + x) + c];
                out[3 * (y * w + x) + c] = t / (2 * r + 1);
            }
    return out;
}

// The share of samples that differ by more than 32 of 255 after the blur.
double distance(cairo_surface_t *a, cairo_surface_t *b) {
    int wa, ha, wb, hb;
    std::vector<double> x = samples(a, wa, ha), y = samples(b, wb, hb);
    if (wa != wb || ha != hb) return 1;
    x = blurred(x, wa, ha);
    y = blurred(y, wb, hb);
    int far = 0;
    for (std::size_t i = 0; i < x.size(); i++) far += std::fabs(x[i] - y[i]) > 32;
    return static_cast<double>(far) / x.size();
}

int shell(const std::string &command) { return std::system(command.c_str()); }

struct plot_case {
    const char *view;
    std::vector<std::string> args, nudged;   // the design, and one a little different
};

// The SVG and the PDF, rendered by librsvg and poppler, are the PNG's
// picture: within a small share of samples (measured: 0.08 % to 0.8 %, the most where text is densest),
// well below what a change of the design's order or bandwidth moves.
TEST(PlotFile, SvgAndPdfRenderAsThePng) {
    const plot_case cases[] = {
        {"bode", {"--response", "chebyshev", "--freq", "1k", "--order", "5", "--ripple", "0.5"},
         {"--response", "chebyshev", "--freq", "1k", "--order", "6", "--ripple", "0.5"}},
        {"step", {"--class", "band", "--freq", "1k", "--bandwidth", "300", "--order", "3"},
         {"--class", "band", "--freq", "1k", "--bandwidth", "330", "--order", "3"}},
        {"log", {"--class", "band", "--response", "chebyshev", "--freq", "10k", "--bandwidth", "2k", "--order", "2"},
         {"--class", "band", "--response", "chebyshev", "--freq", "10k", "--bandwidth", "2k", "--order", "3"}},
        {"poles", {"--class", "high", "--response", "butterworth", "--freq", "1M", "--order", "6"},
         {"--class", "high", "--response", "butterworth", "--freq", "1M", "--order", "5"}},
    };
    for (const plot_case &k : cases) {
        SCOPED_TRACE(k.view);
        std::string dir = scratch_directory();
        auto plot = [&](const std::string &out, const std::vector<std::string> &design) {
            std::vector<std::string> args{"plot", k.view, "--out", out, "--size", "600x500"};
            args.insert(args.end(), design.begin(), design.end());
            run_result r = run_tarnwick(args, dir);
            EXPECT_EQ(r.status, 0) << r.err;
        };
        plot("p.png", k.args);
        plot("p.svg", k.args);
        plot("p.PDF", k.args);   // the extension in any case
        plot("nudged.png", k.nudged);
        ASSERT_EQ(shell("cd '" + dir + "' && rsvg-convert -w 600 -h 500 p.svg -o svg.png"), 0);
        ASSERT_EQ(shell("cd '" + dir + "' && pdftoppm -png -r 72 -singlefile p.PDF pdf"), 0);

        surface png = load_png(dir + "/p.png");
        ASSERT_EQ(cairo_image_surface_get_width(png.get()), 600);
        ASSERT_EQ(cairo_image_surface_get_height(png.get()), 500);
        double svg = distance(png.get(), load_png(dir + "/svg.png").get());
        double pdf = distance(png.get(), load_png(dir + "/pdf.png").get());
        double nudged = distance(png.get(), load_png(dir + "/nudged.png").get());
        EXPECT_LT(svg, 0.01);
        EXPECT_LT(pdf, 0.01);
        EXPECT_GT(nudged, 3 * std::max(svg, pdf));
        clean_up(dir);
    }
}

// A refused design draws nothing; a picture that cannot be written is said.
TEST(PlotFile, RefusedOrUnwritable) {
    std::string dir = scratch_directory();
    run_result refused = run_tarnwick({"plot", "bode", "--out", "p.png", "--order", "21"}, dir);
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(g_file_test((dir + "/p.png").c_str(), G_FILE_TEST_EXISTS));
    run_result unwritable = run_tarnwick({"plot", "step", "--out", "no/such/p.svg"}, dir);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, "tarnwick: could not write " + dir + "/no/such/p.svg: No such file or directory\n");
    clean_up(dir);
}

}  // namespace
}  // namespace cli_test
