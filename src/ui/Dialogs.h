#ifndef TARNWICK_DIALOGS_H
#define TARNWICK_DIALOGS_H

#include <gtk/gtk.h>

#include <string>

// The messages and file choosers of the windows. None blocks the main loop,
// and each kind is open at most once: a new one replaces the open one's text.

constexpr const char *files_not_written = "The design went ahead, but these files could not be written:";
constexpr const char *log_not_started = "The log could not be started:";

// A refusal in the same words as on standard output, for a user who started
// the program from a desktop.
void show_refusal(const std::string &message);
// A warning describes the files of the command that gave it: the next
// command that writes them all (an empty warning) takes it away.
void show_file_warning(const std::string &warning, const char *heading = files_not_written);

// What a window does with the file the user chose.
using file_chosen = void (*)(const std::string &path);

// "Open…" and "Save…" of a design file, on the control window; `chosen`
// runs once the chooser has closed.
void choose_design_file(GtkFileChooserAction action, file_chosen chosen);
// Why a design file was not opened or saved, under its heading; closed by
// the next that succeeds.
void show_design_file_message(const char *heading, const std::string &why);
void close_design_file_message();

// "Save as…" of the plot, on the graphics window, modal; `chosen` runs
// before the chooser closes.
void choose_plot_file(file_chosen chosen);
void show_plot_not_saved(const std::string &message);

#endif
