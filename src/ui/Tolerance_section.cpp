/*
 * Builds the controls that set part tolerances, converts between them and a tolerance_controls
 * value, and lays out a stage's sensitivities as a grid. The controls come into being only when
 * the expander is first opened or a non-empty value is filled in, and file-level pointers then
 * hold them. Reading and filling both test whether the resistor selector exists to learn if that
 * has happened. tolerance_section has to run before a non-empty fill, which needs its expander and
 * its builder of further controls.
 */
#include "ui/Tolerance_section.h"

#include <cmath>
#include <string>

#include "engine/Enum_words.h"
#include "io/Engineering_format.h"
#include "io/Number_format.h"
#include "ui/Window_widgets.h"

namespace {

// Serves both as the first entry of each grade selector and as the text that reading and filling
// compare with, so the two stay in step.
constexpr const char *none = "None";

// All null until tolerance_contents runs; a non-null r stands for the whole set being built.
struct section {
    GtkWidget *r = nullptr, *c = nullptr, *distribution = nullptr, *gbw_spread = nullptr;
} widgets;

// The grades are percentages while percent_text takes a fraction, so a grade of 5 is passed as
// 0.05. The "None" entry goes in first, which makes index 0 the unset choice.
template <int N>
GtkWidget *grade_selector(const double (&grades)[N], const char *tip) {
    GtkWidget *combo = gtk_combo_box_text_new();
    gtk_widget_set_tooltip_text(combo, tip);
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), none);
    for (double g : grades) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), percent_text(g / 100).c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    return combo;
}

void add_row(GtkWidget *box, const char *caption, GtkWidget *control) {
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new(caption), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), control, FALSE, FALSE, 0);
}

// Kept here because lazy_expander's builder takes no arguments; tolerance_contents calls it when
// the section is built.
GtkWidget *(*more_controls)() = nullptr;
GtkWidget *expander = nullptr;

GtkWidget *tolerance_contents() {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    widgets.r = grade_selector(resistor_grades, "The resistors' tolerance");
    widgets.c = grade_selector(capacitor_grades, "The capacitors' tolerance");
    widgets.distribution = gtk_combo_box_text_new();
    gtk_widget_set_tooltip_text(widgets.distribution,
                                "How the values spread: evenly within the tolerance, or Gaussian with the "
                                "tolerance at three standard deviations");
    // Entries follow the table's row order, and spread_shape's values index the same rows when the
    // choice is read or filled.
    for (int i = 0; i < spread_spellings.count; i++)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widgets.distribution), spread_spellings.rows[i].text);
    gtk_combo_box_set_active(GTK_COMBO_BOX(widgets.distribution), 0);
    widgets.gbw_spread = gtk_entry_new();
    gtk_widget_set_tooltip_text(widgets.gbw_spread, "The op-amp GBW's spread in percent; empty for none");
    add_row(box, "Resistors' tolerance", widgets.r);
    add_row(box, "Capacitors' tolerance", widgets.c);
    add_row(box, "Distribution", widgets.distribution);
    add_row(box, "GBW spread (%)", widgets.gbw_spread);
    gtk_box_pack_start(GTK_BOX(box), more_controls(), FALSE, FALSE, 4);
    return box;
}

}  // namespace

GtkWidget *tolerance_section(GtkWidget *(*more)()) {
    more_controls = more;
    expander = lazy_expander("Tolerances", tolerance_contents);
    gtk_widget_set_tooltip_text(expander, "The parts' tolerances: the realisation window then gives each stage's "
                                          "sensitivities, and a Monte Carlo run the yield");
    return expander;
}

tolerance_controls read_tolerance_widgets() {
    tolerance_controls t;
    // Nothing has been built, so nothing can have been chosen: the default value goes back.
    if (widgets.r == nullptr) return t;
    const std::string r = active_text(widgets.r), c = active_text(widgets.c);
    if (r != none) set_tolerance(t, "tolerance-r", r);
    if (c != none) set_tolerance(t, "tolerance-c", c);
    const spelling &gauss = spread_spellings.rows[static_cast<int>(spread_shape::gauss)];
    // The selector shows the row's text but the value carries its word; any other choice leaves
    // the distribution at its default.
    if (active_text(widgets.distribution) == gauss.text) t.distribution = gauss.word;
    // An entry the table does not take is left unset, as an empty one.
    set_tolerance(t, "gbw-spread", gtk_entry_get_text(GTK_ENTRY(widgets.gbw_spread)));
    return t;
}

void fill_tolerance_widgets(const tolerance_controls &t) {
    // Once the controls exist an empty value still goes through, to put them back to unset.
    if (t.empty() && widgets.r == nullptr) return;    // as the section's contents start
    build_contents(expander);
    // select_text needs an exact match, so a grade spelled differently from the list's entries
    // leaves the selector as it was.
    select_text(widgets.r, t.r.empty() ? none : t.r);
    select_text(widgets.c, t.c.empty() ? none : t.c);
    const spread_shape shape = t.distribution == spread_spellings.rows[static_cast<int>(spread_shape::gauss)].word
                                   ? spread_shape::gauss : spread_shape::uniform;
    select_text(widgets.distribution, spread_spellings.rows[static_cast<int>(shape)].text);
    std::string spread = t.gbw_spread;
    // The caption already gives the unit, so "20%" is entered as "20".
    if (!spread.empty() && spread.back() == '%') spread.pop_back();
    gtk_entry_set_text(GTK_ENTRY(widgets.gbw_spread), spread.c_str());
    // Opens the section so that filled values are seen; an empty value does not close it.
    if (!t.empty()) gtk_expander_set_expanded(GTK_EXPANDER(expander), TRUE);
}

GtkWidget *sensitivity_grid(const stage_sensitivity &s) {
    GtkWidget *grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    int row = 0, column = 0;
    for (const char *h : {"Sensitivity", "Tolerance", "S(f0)", "S(q)", "S(gain)"})
        gtk_grid_attach(GTK_GRID(grid), text_cell(h, italic_markup), column++, row, 1, 1);
    row++;
    for (const part_sensitivity &p : s.parts) {
        column = 0;
        // An rc_lag stage gets a dash for q in its rows and no q in its worst case.
        const bool pair = s.kind != stage_kind::rc_lag;
        for (const std::string &text : {p.name, p.tolerance > 0 ? percent_text(p.tolerance) : std::string("\u2013"),
                                        figure_or(p.f0, "\u2013"), pair ? figure_or(p.q, "\u2013") : std::string("\u2013"), figure_or(p.gain, "\u2013")})
            gtk_grid_attach(GTK_GRID(grid), text_cell(text), column++, row, 1, 1);
        row++;
    }
    // The worst-case figures are fractions: 0.05 is written as 5 %.
    std::string worst = "Worst case: f0 \u00b1" + general(100 * s.f0_worst) + " %";
    if (s.kind != stage_kind::rc_lag) worst += ", q \u00b1" + general(100 * s.q_worst) + " %";
    // Spans all five columns, in the row after the last part.
    gtk_grid_attach(GTK_GRID(grid), text_cell(worst), 0, row, 5, 1);
    return grid;
}
