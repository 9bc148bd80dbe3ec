#ifndef TARNWICK_REALISATION_WINDOW_H
#define TARNWICK_REALISATION_WINDOW_H

#include <gtk/gtk.h>

#include <string>

// The realisation window: the circuit's picture, the discrete filter's notes
// beside it, and the circuit's tables as built. Built hidden.
void build_realisation_window();

// The window shown with the picture, the notes (none: hidden) and the
// record's tables as built, in place of the graphics window.
void show_realisation(const std::string &picture, const std::string &notes);

// A Monte Carlo run's figures and grade table below the tables, in place of
// an earlier run's.
void show_spread(GtkWidget *details);

#endif
