#ifndef TARNWICK_PLOT_EXPORT_H
#define TARNWICK_PLOT_EXPORT_H

#include <string>

#include "plots/Plots.h"

// The plot of a view as PNG, SVG or PDF by the name's extension (any case),
// through the matching cairo surface and the same painter, at the given size
// in pixels (points for PDF). The file is written whole or not at all.
// Returns "" or why it could not be written.
// Whether the name's extension is one of the three.
bool is_plot_file_name(const std::string &path);

std::string export_plot(view v, plot_size size, const TFilter &f, const view_caches &views, cursor_position cursor,
                        const std::string &path);

#endif
