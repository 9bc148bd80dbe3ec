#ifndef TARNWICK_OPAMP_DIALOG_H
#define TARNWICK_OPAMP_DIALOG_H

#include <gtk/gtk.h>

#include "cli/Opamp_controls.h"

// The "Op-amp…" button packed into `box`, and the dialog it opens: the
// op-amp's figures beside GBW, with generic presets that also set the GBW
// entry `gbw`. The entries' texts are read by the design command.
GtkWidget *add_opamp_button(GtkWidget *box, GtkWidget *gbw);

// What the dialog holds: the last accepted entries.
const opamp_controls &opamp_dialog_controls();
void set_opamp_dialog_controls(const opamp_controls &c);

#endif
