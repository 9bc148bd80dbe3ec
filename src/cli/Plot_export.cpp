/*
 * Paints a view onto a cairo surface chosen by the file name's extension and writes the result to
 * disk. All three formats are first gathered in one string in memory: SVG and PDF arrive through
 * the append callback, PNG is encoded from the finished image. The file is written only once cairo
 * reports no error.
 */
#include "cli/Plot_export.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cctype>

#include "io/Output_file.h"
#include "io/Png_file.h"

namespace {

constexpr const char *unknown_kind = "the name must end in .png, .svg or .pdf";

enum class kind { png, svg, pdf, unknown };

kind kind_of(const std::string &path) {
    // Takes the text after the last dot: "plot.old.PDF" is a PDF, while "out.d/plot" yields
    // "d/plot" and is unknown.
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return kind::unknown;
    std::string ext = path.substr(dot + 1);
    // The parameter is unsigned char because std::tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "png") return kind::png;
    if (ext == "svg") return kind::svg;
    if (ext == "pdf") return kind::pdf;
    return kind::unknown;
}

// Cairo hands over the output in pieces, so each is added to the end of the string.
cairo_status_t append(void *closure, const unsigned char *data, unsigned int length) {
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool is_plot_file_name(const std::string &path) { return kind_of(path) != kind::unknown; }

std::string export_plot(view v, plot_size size, const TFilter &f, const view_caches &views, cursor_position cursor,
                        const std::string &path) {
    kind k = kind_of(path);
    if (k == kind::unknown) return unknown_kind;
    std::string bytes;
    cairo_surface_t *surface =
        k == kind::svg ? cairo_svg_surface_create_for_stream(append, &bytes, size.width, size.height)
        : k == kind::pdf ? cairo_pdf_surface_create_for_stream(append, &bytes, size.width, size.height)
                         : cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(size.width), static_cast<int>(size.height));
    cairo_t *cr = cairo_create(surface);
    plot_options options;
    options.caches = &views;
    paint(v, cr, size, f, cursor, options);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS && k == kind::png) {
        // Has to come before the surface is finished, after which its pixels can no longer be
        // used.
        bytes = png_file(surface);
        if (bytes.empty()) status = CAIRO_STATUS_NO_MEMORY;
    }
    // Finishing makes cairo emit the rest of an SVG or PDF, so the bytes are complete, and the
    // surface's status final, only after this.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(status);
    return write_whole(path, bytes, durability::on_disk);
}
