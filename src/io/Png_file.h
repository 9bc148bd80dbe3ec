#ifndef TARNWICK_PNG_FILE_H
#define TARNWICK_PNG_FILE_H

#include <cairo.h>

#include <string>

// An RGB24 image surface as the bytes of an 8-bit RGB PNG file, compressed
// at zlib's fastest level: a plot's flat colours lose little to the higher
// ones, which took a third of the export. "" when zlib fails.
std::string png_file(cairo_surface_t *rgb24);

#endif
