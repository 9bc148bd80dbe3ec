#ifndef TARNWICK_GRAPHICS_WINDOW_H
#define TARNWICK_GRAPHICS_WINDOW_H

#include <string>

#include "plots/Plots.h"

// The graphics window: the switchers above the plot, "Save as…", the cursor's
// slider and the drawing area. Built hidden.
void build_graphics_window();

// The view a plot command shows: the frequency and time plots as their
// switchers choose.
view chosen_view(view shows);
// The plot's view changed (not the design); the exact step response is
// written out when it comes into view, and the log view's responses are
// computed then, once for all its redraws. Returns the files it could not
// write, one line each.
std::string show_view(view v);
// The window shown with this title and size request.
void show_plot_window(const char *title, int width, int height);

// The drawing area's size, which a saved plot takes.
plot_size area_size();

#endif
