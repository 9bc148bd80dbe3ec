/*
 * Reads painted surfaces back as pixels and files as text, and gathers the computed responses that
 * painters reach through their options.
 */
#include "plot_support.h"

#include "cli/View_calc.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

view_caches views_of(const TFilter &f) {
    view_caches v;
    for (view shown : {view::step, view::bode, view::bode_log}) view_calc(shown, f, v);
    return v;
}

plot_options with_views(const view_caches &v, plot_options o) {
    // Only the address is kept, so v must outlive any painting with these options.
    o.caches = &v;
    return o;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int count_lines(const std::string &path) {
    std::string s = read_file(path);
    int n = 0;
    // A last line without a newline is not counted; an unopenable file gives 0.
    for (char c : s) n += c == '\n';
    return n;
}

pixel pixel_at(cairo_surface_t *s, int x, int y) {
    // Pending drawing must reach the image's memory before it is read directly.
    cairo_surface_flush(s);
    const unsigned char *row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    uint32_t v = reinterpret_cast<const uint32_t *>(row)[x];
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff)};
}

bool near(cairo_surface_t *s, double x, double y, int r, bool (*ok)(pixel)) {
    // Rounding down puts -0.3 in pixel -1, where a cast alone would give 0.
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    for (int yy = cy - r; yy <= cy + r; yy++)
        for (int xx = cx - r; xx <= cx + r; xx++)
            if (xx >= 0 && yy >= 0 && xx < area_px && yy < area_px && ok(pixel_at(s, xx, yy))) return true;
    return false;
}
