#include "ui/Held_picture.h"

#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The file is read and sent in bands of rows, each through one small image:
// the whole picture decoded at once was a transient 1.4 MiB.
constexpr int band_rows = 32;

struct png_reader {
    std::FILE *file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~png_reader() {
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        if (file != nullptr) std::fclose(file);
    }
};

const cairo_user_data_key_t pixmap_key{};

// Through cairo a band went by shared memory the size of the whole
// surface, which lingered while the tables were built; on X it goes by the
// connection instead.
void draw_band(cairo_t *cr, cairo_surface_t *band, int y, int rows) {
    cairo_surface_t *target = cairo_get_target(cr);
    const int width = cairo_image_surface_get_width(band);
    if (cairo_surface_get_user_data(target, &pixmap_key) != nullptr) {
        Display *display = cairo_xlib_surface_get_display(target);
        XImage *image = XCreateImage(display, cairo_xlib_surface_get_visual(target), 24, ZPixmap, 0,
                                     reinterpret_cast<char *>(cairo_image_surface_get_data(band)), static_cast<unsigned>(width),
                                     static_cast<unsigned>(rows), 32, cairo_image_surface_get_stride(band));
        image->byte_order = G_BYTE_ORDER == G_LITTLE_ENDIAN ? LSBFirst : MSBFirst;    // Xlib swaps for the server
        GC gc = XCreateGC(display, cairo_xlib_surface_get_drawable(target), 0, nullptr);
        XPutImage(display, cairo_xlib_surface_get_drawable(target), gc, image, 0, 0, 0, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(rows));
        XFreeGC(display, gc);
        image->data = nullptr;    // the band's own
        XDestroyImage(image);
        return;
    }
    cairo_surface_mark_dirty(band);
    cairo_save(cr);
    cairo_rectangle(cr, 0, y, width, rows);
    cairo_clip(cr);
    cairo_set_source_surface(cr, band, 0, y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Each 8-bit RGB row as cairo's RGB24 (0xffRRGGBB in native order), as its
// own PNG reader unpacks it.
void to_rgb24(const png_byte *rgb, unsigned char *out, int width) {
    auto *pixel = reinterpret_cast<std::uint32_t *>(out);
    for (int x = 0; x < width; x++)
        pixel[x] = 0xff000000u | std::uint32_t(rgb[3 * x]) << 16 | std::uint32_t(rgb[3 * x + 1]) << 8 | rgb[3 * x + 2];
}

// One band's rows into `band`; false on a read error (libpng returns
// through its jump buffer, here).
bool read_band(png_reader &r, png_byte *row, cairo_surface_t *band, int width, int rows) {
    if (setjmp(png_jmpbuf(r.png)) != 0) return false;
    unsigned char *data = cairo_image_surface_get_data(band);
    const int stride = cairo_image_surface_get_stride(band);
    for (int i = 0; i < rows; i++) {
        png_read_row(r.png, row, nullptr);
        to_rgb24(row, data + i * stride, width);
    }
    return true;
}

// The rows of an 8-bit RGB, non-interlaced file, band by band.
bool draw_rows(png_reader &r, cairo_surface_t *held, int width, int height) {
    std::vector<png_byte> row(static_cast<std::size_t>(3 * width));
    cairo_surface_t *band = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, band_rows);
    cairo_t *cr = cairo_create(held);
    bool ok = cairo_surface_status(band) == CAIRO_STATUS_SUCCESS;
    for (int y = 0; ok && y < height; y += band_rows) {
        const int rows = std::min(band_rows, height - y);
        ok = read_band(r, row.data(), band, width, rows);
        if (ok) draw_band(cr, band, y, rows);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(band);
    return ok;
}

// The size of an 8-bit RGB, non-interlaced file; false for any other.
bool read_header(png_reader &r, png_uint_32 &width, png_uint_32 &height) {
    if (setjmp(png_jmpbuf(r.png)) != 0) return false;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    return depth == 8 && colour == PNG_COLOR_TYPE_RGB && interlace == PNG_INTERLACE_NONE;
}

void free_pixmap(void *data) {
    auto *p = static_cast<std::pair<Display *, Pixmap> *>(data);
    XFreePixmap(p->first, p->second);
    delete p;
}

// On X, for a visual whose pixels are cairo's RGB24, a pixmap of the
// window's own, which the bands are put into directly.
cairo_surface_t *server_surface(GdkWindow *window, int width, int height) {
    GdkVisual *visual = gdk_window_get_visual(window);
    guint32 red = 0, green = 0, blue = 0;
    gdk_visual_get_red_pixel_details(visual, &red, nullptr, nullptr);
    gdk_visual_get_green_pixel_details(visual, &green, nullptr, nullptr);
    gdk_visual_get_blue_pixel_details(visual, &blue, nullptr, nullptr);
    const bool rgb24 = gdk_visual_get_depth(visual) == 24 && red == 0xff0000 && green == 0xff00 && blue == 0xff;
    if (!GDK_IS_X11_WINDOW(window) || !rgb24)
        return gdk_window_create_similar_surface(window, CAIRO_CONTENT_COLOR, width, height);
    Display *display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(window));
    const Pixmap pixmap = XCreatePixmap(display, GDK_WINDOW_XID(window), static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), static_cast<unsigned>(gdk_visual_get_depth(visual)));
    cairo_surface_t *s = cairo_xlib_surface_create(display, pixmap, GDK_VISUAL_XVISUAL(visual), width, height);
    cairo_surface_set_user_data(s, &pixmap_key, new std::pair<Display *, Pixmap>(display, pixmap), free_pixmap);
    return s;
}

}  // namespace

cairo_surface_t *held_picture(GdkWindow *window, const std::string &file) {
    png_reader r;
    r.file = std::fopen(file.c_str(), "rb");
    if (r.file == nullptr) return nullptr;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (r.png == nullptr) return nullptr;
    r.info = png_create_info_struct(r.png);
    png_uint_32 width = 0, height = 0;
    if (r.info == nullptr || !read_header(r, width, height)) return nullptr;
    cairo_surface_t *held = server_surface(window, static_cast<int>(width), static_cast<int>(height));
    if (!draw_rows(r, held, static_cast<int>(width), static_cast<int>(height))) {
        cairo_surface_destroy(held);
        return nullptr;
    }
    return held;
}
