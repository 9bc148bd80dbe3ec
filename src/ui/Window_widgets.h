#ifndef TARNWICK_WINDOW_WIDGETS_H
#define TARNWICK_WINDOW_WIDGETS_H

#include <gtk/gtk.h>

#include <string>

#include "cli/Design_command.h"
#include "plots/Plots.h"

// The user interface's widgets and the state of its windows, built by
// build_ui (the info bar and those of the graphics and realisation windows
// soon after) and alive for the whole run. Private to the interface; tests
// read them through ui_for_tests.
struct ui_widgets {
    GtkWidget *window1, *window2, *cct_diagram, *image, *Area1, *scale1;
    GtkAdjustment *scale_adj1;
    GtkWidget *Type, *Type2, *Circuit, *Resistors, *StageOrder, *Capacitors, *FirstOrder;
    GtkWidget *Freq, *SamplingFreq, *Order, *Ripple, *Bandwidth, *Gbw, *Gain, *Level;
    std::string picture;          // the realisation window's picture: its file
    GtkWidget *as_built;          // the realisation window's tables beside the picture
    GtkWidget *as_built_view;     // their scrolled window, shown when there are tables
    GtkWidget *LabelS, *LabelR, *LabelB, *vbox1, *vbox2;
    GtkWidget *LabelA, *Stopband;    // the stopband attenuation, for the responses with zeros
    GtkWidget *sp_button, *t_button, *f_button, *s_button;
    GtkWidget *digital_notes;     // beside the Discrete picture: filter.h and its warnings
    GtkWidget *frequency_switcher, *linear_button, *log_button;    // above the plot
    GtkWidget *time_switcher, *simulated_button, *exact_button;
    GtkWidget *pole_switcher, *s_plane_button, *z_plane_button;    // z-plane: the digital filter's
    GtkWidget *save_button;
    GtkWidget *save_dialog;       // the open file chooser of "Save as", or null
    GtkWidget *save_error_dialog; // the open message that a plot could not be saved, or null
    GtkWidget *info_bar, *info_label;    // what the last command replaced or cut
    GtkWidget *refusal_dialog;    // the open refusal, or null
    GtkWidget *warning_dialog;    // the open warning about files, or null
    std::string command_warning;  // the files the last command (or the start) could not write
    GtkWidget *open_design_button, *save_design_button;    // the control window's "Open…", "Save…"
    GtkWidget *design_chooser;    // their open file chooser, or null
    GtkWidget *design_message;    // the open message about a design file, or null
    // The "Specification" section: its expander, the entries of the pass and
    // stop edges, Ap, As and the delay limit, and the order table's rows
    // (one button each) under them.
    GtkWidget *spec_expander, *spec_entries[5], *spec_rows, *spec_orders_button, *spec_design_button;
    const char *Dstring;          // the data string of the command that went ahead last
    view shown;                   // the plot the graphics window draws
    cursor_position slider_position;
    view_caches views;            // what its views computed for the design
};

const ui_widgets &ui_for_tests();

// The windows' widgets, one table for the whole interface: each window's
// file builds and changes its own, and reads another's only to show or hide it.
ui_widgets &window_widgets();

// Every visibility change queues a redraw; changing only what differs keeps a
// redraw from queueing the next one.
inline void set_shown(GtkWidget *w, bool shown) {
    if (gtk_widget_get_visible(w) != static_cast<gboolean>(shown)) gtk_widget_set_visible(w, shown);
}

// An expander whose contents are built when it is first opened, or when
// build_contents asks for them: start-up builds no more than it shows.
GtkWidget *lazy_expander(const char *label, GtkWidget *(*contents)());
void build_contents(GtkWidget *expander);

// A text selector's choice, and the choice of that text (none: unchanged).
std::string active_text(GtkWidget *selector);
void select_text(GtkWidget *selector, const std::string &text);

// A table's left-aligned text, plain or through a markup format such as
// bold_markup (the text escaped into it).
constexpr const char *bold_markup = "<b>%s</b>";
constexpr const char *italic_markup = "<i>%s</i>";
GtkWidget *text_cell(const std::string &text, const char *markup_format = nullptr);

#endif
