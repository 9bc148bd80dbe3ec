#ifndef TARNWICK_TOOLKIT_TUNING_H
#define TARNWICK_TOOLKIT_TUNING_H

// What the toolkit is told at start-up, and how the combo boxes are set up,
// so that start-up loads and lays out no more than the windows draw. The
// windows look the same with or without it.

#include <gtk/gtk.h>

// gtk_init_check and the "C" locale for numbers; false, with a one-line
// message on standard error, when there is no display.
bool start_toolkit(int *argc, char ***argv);

// Style rules in place of the icon theme where they draw the same images.
void spare_the_icon_theme();

// A combo box of the controls, as spare_the_icon_theme and its rows need it.
void tune_selector(GtkWidget *combo);

#endif
