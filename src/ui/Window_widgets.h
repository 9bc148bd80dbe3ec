#ifndef TARNWICK_WINDOW_WIDGETS_H
#define TARNWICK_WINDOW_WIDGETS_H

#include <gtk/gtk.h>

#include <string>

#include "ui/Drawing.h"

// The windows' widgets, one table for the whole interface: each window's
// file builds and changes its own, and reads another's only to show or hide it.
ui_widgets &window_widgets();

// Every visibility change queues a redraw; changing only what differs keeps a
// redraw from queueing the next one.
inline void set_shown(GtkWidget *w, bool shown) {
    if (gtk_widget_get_visible(w) != static_cast<gboolean>(shown)) gtk_widget_set_visible(w, shown);
}

// A text selector's choice, and the choice of that text (none: unchanged).
std::string active_text(GtkWidget *selector);
void select_text(GtkWidget *selector, const std::string &text);

#endif
