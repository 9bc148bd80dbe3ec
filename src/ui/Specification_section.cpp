/*
 * Turns the specification's entries into a table of the orders that meet it and sets the controls
 * from one of its rows. The buttons' handlers start at specification_table, which reads the
 * controls afresh through the hooks; a chosen row goes back through apply_table_row.
 * add_specification_section must store the hooks first. The entries are made when the section's
 * contents are built, so the reading and filling functions allow for their absence.
 */
#include "ui/Specification_section.h"

#include <cstdio>
#include <string>

#include "cli/Control_words.h"
#include "cli/Specification.h"
#include "engine/Calcs.h"
#include "ui/Dialogs.h"
#include "ui/Window_widgets.h"

namespace {

ui_widgets &ui = window_widgets();

constexpr const char *no_response_meets_window = "No response meets the specification up to order 20.";
// Follows specification_keys, whose order the captions, the tips and ui.spec_entries share.
constexpr int entry_count = sizeof specification_keys / sizeof specification_keys[0];
specification_hooks hooks{};

// The order table of the specification's entries for the class and circuit
// of the controls; false, after saying why, when the entries are refused.
bool specification_table(order_table &t) {
    const controls c = hooks.read();
    // A filter of its own, so that looking up orders does not alter the current design in filter.
    TFilter scratch;
    // Comes before read_specification, which needs the filter's class to read the edges: two for
    // band-pass and band-stop, one otherwise.
    read_controls(scratch, c);
    filter_mask mask;
    const refusal why = read_specification(scratch.fclass, c.specification, mask);
    // A refusal tests true. It is shown here and t is left unchanged, so callers just return.
    if (why) {
        show_refusal(why.message());
        return false;
    }
    t = make_order_table(scratch.fclass, scratch.cclass, mask);
    return true;
}

// A row pressed, or "Design": the controls set to that row's design.
void apply_table_row(const order_row &row) {
    // Starts from the controls as they stand, so what apply_row does not set goes back as it was
    // read.
    controls c = hooks.read();
    apply_row(c, row);
    hooks.fill(c);
}

// Works the table out again instead of keeping it, so the press applies what this row gives for
// the present entries. They may have changed since the rows were listed, hence the new test of the
// order.
void table_row_clicked(GtkWidget *button, gpointer) {
    order_table t;
    if (!specification_table(t)) return;
    const int i = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "row"));
    if (t.rows[i].design.order > 0) apply_table_row(t.rows[i]);
}

std::string row_text(const order_table &t, int i) {
    const order_row &row = t.rows[i];
    std::string text = std::string(i == t.chosen ? "\u2713 " : "") + response_word(row.design.shape) + ": ";
    // Order 0 marks a response that meets the specification at no order up to 20; it has no
    // figures to print.
    if (row.design.order == 0) return text + "none up to 20";
    char figures[160];
    // Order 4, raised, at 1000 Hz with margins 0.5 and 3.2, delay 12 and 2 op-amps reads "order
    // 4+, 1000 Hz, margins 0.5 / 3.2 dB, delay 12 %, 2 op-amps". snprintf cuts anything too long
    // for the buffer.
    std::snprintf(figures, sizeof figures, "order %d%s, %.6g Hz, margins %.3g / %.3g dB, delay %.3g %%, %d op-amps",
                  row.design.order, row.raised ? "+" : "", row.design.freq, row.verdict.margin_pass_db,
                  row.verdict.margin_stop_db, row.verdict.delay_pct, row.opamps);
    return text + figures;
}

void show_order_table(GtkWidget *, gpointer) {
    order_table t;
    if (!specification_table(t)) return;
    // The old rows go once the new table is in hand, so a refusal leaves them standing.
    GList *old = gtk_container_get_children(GTK_CONTAINER(ui.spec_rows));
    for (GList *l = old; l != nullptr; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
    g_list_free(old);
    for (int i = 0; i < table_responses; i++) {
        GtkWidget *button = gtk_button_new_with_label(row_text(t, i).c_str());
        // A row without a design cannot be pressed.
        gtk_widget_set_sensitive(button, t.rows[i].design.order > 0);
        // The index is packed into the pointer itself, so there is nothing to free. Row 0 is
        // stored as a null pointer and reads back as 0.
        g_object_set_data(G_OBJECT(button), "row", GINT_TO_POINTER(i));
        g_signal_connect(button, "clicked", G_CALLBACK(table_row_clicked), NULL);
        gtk_box_pack_start(GTK_BOX(ui.spec_rows), button, FALSE, FALSE, 0);
    }
    gtk_widget_show_all(ui.spec_rows);
}

void design_from_specification(GtkWidget *, gpointer) {
    order_table t;
    if (!specification_table(t)) return;
    // A negative chosen means that no row meets the specification.
    if (t.chosen < 0) show_refusal(no_response_meets_window);
    else apply_table_row(t.rows[t.chosen]);
}

// The edges' entries, Ap, As and the delay limit, the buttons and the rows.
GtkWidget *specification_contents() {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    // Captions and tips go by position with specification_keys. The loop below runs to
    // entry_count, so a new key needs a text in both.
    const char *captions[] = {"Pass-band edge(s) (Hz)", "Stop-band edge(s) (Hz)", "Ap (dB)", "As (dB)",
                              "Bessel group-delay deviation (%)"};
    const char *tips[] = {"The pass band's edge in Hz; two, as LOW,HIGH, for band-pass and band-stop",
                          "The stop band's edge in Hz; two, as LOW,HIGH, for band-pass and band-stop",
                          "The largest attenuation over the pass band, in dB",
                          "The least attenuation over the stop band, in dB",
                          "For Bessel, the largest group-delay deviation over the pass band; empty for none"};
    for (int i = 0; i < entry_count; i++) {
        GtkWidget *label = gtk_label_new(captions[i]);
        gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
        // Once entry 0 is set, the reading and filling functions take the section as built.
        ui.spec_entries[i] = gtk_entry_new();
        gtk_widget_set_tooltip_text(ui.spec_entries[i], tips[i]);
        gtk_box_pack_start(GTK_BOX(box), ui.spec_entries[i], FALSE, FALSE, 0);
    }
    GtkWidget *buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
    ui.spec_orders_button = gtk_button_new_with_label("Orders");
    gtk_widget_set_tooltip_text(ui.spec_orders_button, "The least order of every response that meets the specification");
    ui.spec_design_button = gtk_button_new_with_label("Design");
    gtk_widget_set_tooltip_text(ui.spec_design_button,
                                "Set the controls to the least order, ties broken by the flattest group delay");
    gtk_box_pack_start(GTK_BOX(buttons), ui.spec_orders_button, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), ui.spec_design_button, TRUE, TRUE, 0);
    g_signal_connect(ui.spec_orders_button, "clicked", G_CALLBACK(show_order_table), NULL);
    g_signal_connect(ui.spec_design_button, "clicked", G_CALLBACK(design_from_specification), NULL);
    // Starts empty; show_order_table fills it.
    ui.spec_rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(box), ui.spec_rows, FALSE, FALSE, 0);
    return box;
}

}  // namespace

void add_specification_section(GtkWidget *parent, specification_hooks section_hooks) {
    hooks = section_hooks;
    // Hands over the building function, not the contents, which are made later.
    ui.spec_expander = lazy_expander("Specification", specification_contents);
    gtk_box_pack_start(GTK_BOX(parent), ui.spec_expander, FALSE, FALSE, 0);
}

// A section whose contents are not built gives an empty specification, and reading does not build
// it.
specification_text read_specification_widgets() {
    specification_text s;
    if (ui.spec_entries[0] == nullptr) return s;    // the section's entries start empty
    for (int i = 0; i < entry_count; i++) s.*specification_keys[i].field = gtk_entry_get_text(GTK_ENTRY(ui.spec_entries[i]));
    return s;
}

void fill_specification_widgets(const specification_text &s) {
    // Nothing to write and nowhere to write it: the section stays unbuilt. In a section already
    // built, an empty specification still goes on to clear the entries.
    if (s.empty() && ui.spec_entries[0] == nullptr) return;
    // Has to precede the loop, which needs the entries to exist.
    build_contents(ui.spec_expander);
    for (int i = 0; i < entry_count; i++)
        gtk_entry_set_text(GTK_ENTRY(ui.spec_entries[i]), (s.*specification_keys[i].field).c_str());
}
