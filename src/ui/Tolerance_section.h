#ifndef TARNWICK_TOLERANCE_SECTION_H
#define TARNWICK_TOLERANCE_SECTION_H

#include <gtk/gtk.h>

#include <vector>

#include "circuits/Sensitivity.h"
#include "engine/Tolerance.h"

// The control window's "Tolerances" section, collapsed at first with
// nothing set: the resistors' and capacitors' grades, the distribution and
// the op-amp GBW's spread. Its controls are built when it is first opened,
// `more` then building what is packed below them; until then it reads as
// nothing set.
GtkWidget *tolerance_section(GtkWidget *(*more)());
tolerance_controls read_tolerance_widgets();
void fill_tolerance_widgets(const tolerance_controls &t);

// The realisation window's table of a stage's sensitivities: each part's
// tolerance and S of f0, q and gain, then the worst-case deviations.
GtkWidget *sensitivity_grid(const stage_sensitivity &s);

#endif
