/*
 * Renders a plot into memory as PNG, SVG or PDF and leaves the writing to the caller.
 * plot_format_of and read_plot_size turn a file name and a size text into checked arguments for
 * plot_bytes, which runs the painter on the matching surface and returns an empty string once
 * bytes holds the finished file.
 */
#include "Plot_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <glib.h>

#include "Si_number.h"

namespace {

cairo_status_t append(void *closure, const unsigned char *data, unsigned int length) {
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t *new_surface(plot_format format, int width, int height, std::string &bytes) {
    switch (format) {
    case plot_format::png: return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    case plot_format::svg: return cairo_svg_surface_create_for_stream(append, &bytes, width, height);
    case plot_format::pdf: return cairo_pdf_surface_create_for_stream(append, &bytes, width, height);
    }
    return nullptr;
}

}  // namespace

std::optional<plot_format> plot_format_of(const std::string &path) {
    std::size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a directory, as in "plots.svg/step", so
    // the name has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    gchar *ext = g_ascii_strdown(path.c_str() + dot + 1, -1);
    std::string e = ext;
    g_free(ext);
    if (e == "png") return plot_format::png;
    if (e == "svg") return plot_format::svg;
    if (e == "pdf") return plot_format::pdf;
    return std::nullopt;
}

bool read_plot_size(const std::string &text, int &width, int &height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // The split is at the first lower-case x: "800x600" gives 800 and 600. A refused text leaves
    // width and height unchanged.
    std::optional<int> w = whole_number(text.substr(0, x)), h = whole_number(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > max_plot_side || *h > max_plot_side) return false;
    width = *w;
    height = *h;
    return true;
}

std::string plot_bytes(plot_format format, int width, int height, const painter &paint,
                       std::string &bytes) {
    bytes.clear();
    cairo_surface_t *surface = new_surface(format, width, height, bytes);
    cairo_t *cr = cairo_create(surface);
    paint(cr, width, height);
    // cairo keeps the first error in the context, so one check here covers creating the surface as
    // well as painting.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS && format == plot_format::png)
        status = cairo_surface_write_to_png_stream(surface, append, &bytes);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        // A stream that failed midway can have left part of a file here.
        bytes.clear();
        return cairo_status_to_string(status);
    }
    return "";
}
