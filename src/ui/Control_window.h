#ifndef TARNWICK_CONTROL_WINDOW_H
#define TARNWICK_CONTROL_WINDOW_H

#include <gtk/gtk.h>

#include <vector>

#include "cli/Design_command.h"
#include "ui/Monte_carlo_run.h"

// The control window: the selectors and entries in the left column, the
// "Specification" and "Tolerances" sections below them (the latter with the
// Monte Carlo run and its `hooks`), the command buttons in the right column.
// Built, not shown.
void build_control_window(monte_carlo_hooks hooks);
// A command button at the foot of the right column.
GtkWidget *add_command_button(const char *label, const char *tip, GCallback clicked, gpointer data);
// "Open…" and "Save…" with Ctrl+O and Ctrl+S, below the entries.
void add_design_file_buttons();
// Above the controls, hidden until a command has something to say.
void add_info_bar();

// What the controls say, as the design command reads them.
controls read_widgets();
// The controls set to a design's, as "Open…" sets them.
void fill_widgets(const controls &c);
// Each entry the command did not take as typed shows the value used, and the
// info bar says why; a command that replaced nothing closes it.
void show_notes(const std::vector<entry_note> &notes);

#endif
