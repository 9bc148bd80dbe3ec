#ifndef TARNWICK_HELD_PICTURE_H
#define TARNWICK_HELD_PICTURE_H

#include <gtk/gtk.h>

#include <string>

// A PNG file drawn into a surface like `window`'s, which the X server holds:
// the process keeps no copy of its pixels. nullptr when the file cannot be
// read. The caller owns the surface.
cairo_surface_t *held_picture(GdkWindow *window, const std::string &file);

#endif
