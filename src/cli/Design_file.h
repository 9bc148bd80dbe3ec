#ifndef TARNWICK_DESIGN_FILE_H
#define TARNWICK_DESIGN_FILE_H

#include <string>

#include "cli/Design_command.h"

// A design file: every control's value in GLib's key-file format, in the
// group [design] under the keys of Control_words.h, with the extension
// ".tarnwick". Keys a file leaves out take the control window's initial
// values.

constexpr const char *design_file_extension = ".tarnwick";
constexpr long max_design_file_bytes = 1 << 20;   // a design is some 200 bytes

// Reads `path` into c; returns "" or a message naming the file (and the key
// and line where it is one value that is wrong); c is unchanged then.
std::string load_design_file(const std::string &path, controls &c);

// The file's text for c; returns "" or the message, when a control holds a
// text that would not open as the same value.
std::string design_file_text(const controls &c, std::string &text);

#endif
