#ifndef TARNWICK_SPECIFICATION_SECTION_H
#define TARNWICK_SPECIFICATION_SECTION_H

#include <gtk/gtk.h>

#include "cli/Design_command.h"
#include "cli/Specification_text.h"

// How the section reads the controls and sets them.
struct specification_hooks {
    controls (*read)();
    void (*fill)(const controls &c);
};

// The control window's "Specification" section, packed into `box`,
// collapsed: the pass and stop edges, Ap, As and the delay limit; "Orders"
// lists the order table's rows (one button each, which sets the controls to
// that row's design) and "Design" sets them to the chosen row's. Its
// contents are built when it is first opened or filled; until then its
// entries read as empty.
void add_specification_section(GtkWidget *box, specification_hooks hooks);
specification_text read_specification_widgets();
void fill_specification_widgets(const specification_text &s);

#endif
