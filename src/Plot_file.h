#ifndef TARNWICK_PLOT_FILE_H
#define TARNWICK_PLOT_FILE_H

#include <cairo.h>

#include <functional>
#include <optional>
#include <string>

// A plot as a file: PNG from an image surface, SVG or PDF from a vector
// surface of one point per pixel, all drawn by the same painter.
enum class plot_format { png, svg, pdf };

// By the file name's extension, in any case; nullopt for any other.
std::optional<plot_format> plot_format_of(const std::string &path);

// "WxH", each side from 1 to max_plot_side pixels.
constexpr int max_plot_side = 8192;
bool read_plot_size(const std::string &text, int &width, int &height);

using painter = std::function<void(cairo_t *cr, double width, double height)>;

// The file's bytes; returns "" or cairo's reason.
std::string plot_bytes(plot_format format, int width, int height, const painter &paint,
                       std::string &bytes);

#endif
