/*
 * Adds a button that opens a dialog for the op-amp's figures and keeps the accepted entries as
 * texts. Opening fills the entries from state.accepted; OK passes them one by one through
 * set_opamp_control into a fresh set, which replaces the accepted one when none is refused. The
 * callbacks share one static state, whose dialog pointer is non-null while the dialog is open; the
 * entry pointers hold good just as long. add_opamp_button has to run first, since choosing a
 * preset writes to the GBW entry it is given.
 */
#include "ui/Opamp_dialog.h"

#include <string>

#include "cli/Opamp_words.h"

namespace {

// One entry of the dialog: its word and label.
struct row {
    // The word under which OK stores the text, while field is where open_dialog reads it back:
    // both must mean the same control.
    const char *key;
    opamp_field field;
    const char *label;
};
// The order is shared with preset::text, state.entries and the dialog's lines, so a row put in the
// middle needs a text at the same place in each preset.
constexpr row rows[] = {
    {"opamp-a0", opamp_field::a0, "Open-loop gain A0"},
    {"opamp-en", opamp_field::en, "Voltage noise en (nV/\u221aHz)"},
    {"opamp-en-corner", opamp_field::en_corner, "en 1/f corner (Hz)"},
    {"opamp-in", opamp_field::in, "Current noise in (pA/\u221aHz)"},
    {"opamp-rout", opamp_field::rout, "Output resistance (\u03a9)"},
    {"opamp-cin", opamp_field::cin, "Input capacitance (F)"},
    {"opamp-slew", opamp_field::slew, "Slew rate (V/\u00b5s)"},
    {"supply-pos", opamp_field::supply_pos, "Positive supply (V)"},
    {"supply-neg", opamp_field::supply_neg, "Negative supply (V)"},
    {"swing", opamp_field::swing, "Swing below each rail (V)"},
    {"temperature", opamp_field::temperature, "Temperature (\u00b0C)"},
    {"noise-band", opamp_field::noise_band, "Noise band LO,HI (Hz)"},
};
constexpr int row_count = sizeof rows / sizeof rows[0];

// Typical figures of each kind of op-amp, no particular part's.
struct preset {
    const char *name;
    // Written without a null test, so a preset without a figure gives an empty string, as "Ideal"
    // does.
    const char *gbw;
    const char *text[row_count];  // in the order of rows; temperature and band left as they are
};
constexpr preset presets[] = {
    {"Ideal", "", {"", "", "", "", "", "", "", "", "", "", nullptr, nullptr}},
    {"General purpose (typical)", "3e6", {"2e5", "18", "100", "0.01", "100", "4e-12", "13", "15", "-15", "1.5", nullptr, nullptr}},
    {"Low noise (typical)", "10e6", {"1e6", "3", "10", "0.5", "50", "5e-12", "7", "15", "-15", "1", nullptr, nullptr}},
    {"High speed (typical)", "100e6", {"3e4", "7", "1000", "2", "20", "2e-12", "200", "5", "-5", "1", nullptr, nullptr}},
};

constexpr const char *dialog_title = "Op-amp";
constexpr const char *presets_caption = "Preset";
constexpr const char *not_taken = "Not taken: ";
constexpr const char *button_tip =
    "The op-amp beside its GBW: open-loop gain, noise, output resistance, input capacitance, slew rate, "
    "supplies and swing, and where the output noise is taken";

struct dialog_state {
    opamp_controls accepted;
    GtkWidget *gbw = nullptr;     // the control window's GBW entry
    GtkWidget *dialog = nullptr;  // while open
    GtkWidget *entries[row_count] = {};
    GtkWidget *message = nullptr;
};
dialog_state state;

// The selector is filled in the order of presets, so its index picks the preset; -1 means none is
// chosen. GBW lies outside the dialog and changes at once, so Cancel does not bring its old text
// back.
void preset_chosen(GtkComboBox *combo, gpointer) {
    const int i = gtk_combo_box_get_active(combo);
    if (i < 0) return;
    const preset &p = presets[i];
    // A null text keeps the entry and an empty one clears it: "General purpose (typical)" writes
    // 2e5 to row 0 and 1.5 to row 9, and leaves rows 10 and 11 alone.
    for (int r = 0; r < row_count; r++)
        if (p.text[r] != nullptr) gtk_entry_set_text(GTK_ENTRY(state.entries[r]), p.text[r]);
    gtk_entry_set_text(GTK_ENTRY(state.gbw), p.gbw);
}

// OK takes every entry or none: the first one refused is said and the
// dialog stays open.
void responded(GtkDialog *dialog, gint response, gpointer) {
    if (response == GTK_RESPONSE_OK) {
        // Built apart from state.accepted, so a refusal halfway through leaves the accepted set
        // whole.
        opamp_controls next;
        for (int r = 0; r < row_count; r++) {
            const std::string why =
                set_opamp_control(next, rows[r].key, gtk_entry_get_text(GTK_ENTRY(state.entries[r])));
            if (!why.empty()) {
                gtk_label_set_text(GTK_LABEL(state.message), (not_taken + std::string(rows[r].label) + ": " + why).c_str());
                gtk_widget_show(state.message);
                return;
            }
        }
        state.accepted = next;
    }
    // Reached after a good OK and by any other response, such as Cancel or closing the window;
    // those leave state.accepted as it was.
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Connected to "destroy", so the pointer is cleared however the dialog goes: by a response, with
// its parent, or from set_opamp_dialog_controls.
void forget(GtkWidget *, gpointer) { state.dialog = nullptr; }

void open_dialog(GtkWidget *button, gpointer) {
    // The dialog is not modal, so the button can be pressed again. A second dialog would overwrite
    // the entry pointers of the first.
    if (state.dialog != nullptr) {
        gtk_window_present(GTK_WINDOW(state.dialog));
        return;
    }
    GtkWidget *d = gtk_dialog_new_with_buttons(dialog_title, GTK_WINDOW(gtk_widget_get_toplevel(button)),
                                               GTK_DIALOG_DESTROY_WITH_PARENT, "_Cancel", GTK_RESPONSE_CANCEL,
                                               "_OK", GTK_RESPONSE_OK, nullptr);
    state.dialog = d;
    gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
    GtkWidget *grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 8);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(d))), grid, TRUE, TRUE, 0);
    GtkWidget *label = gtk_label_new(presets_caption);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), label, 0, 0, 1, 1);
    GtkWidget *combo = gtk_combo_box_text_new();
    for (const preset &p : presets) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), p.name);
    gtk_grid_attach(GTK_GRID(grid), combo, 1, 0, 1, 1);
    for (int r = 0; r < row_count; r++) {
        label = gtk_label_new(rows[r].label);
        gtk_widget_set_halign(label, GTK_ALIGN_START);
        gtk_grid_attach(GTK_GRID(grid), label, 0, r + 1, 1, 1);
        state.entries[r] = gtk_entry_new();
        // Enter in an entry then acts as OK, the default response set above.
        gtk_entry_set_activates_default(GTK_ENTRY(state.entries[r]), TRUE);
        gtk_entry_set_text(GTK_ENTRY(state.entries[r]), state.accepted[rows[r].field].c_str());
        gtk_widget_set_tooltip_text(state.entries[r], "Empty: not given");
        gtk_grid_attach(GTK_GRID(grid), state.entries[r], 1, r + 1, 1, 1);
    }
    state.message = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(state.message), TRUE);
    gtk_grid_attach(GTK_GRID(grid), state.message, 0, row_count + 1, 2, 1);
    g_signal_connect(combo, "changed", G_CALLBACK(preset_chosen), NULL);
    g_signal_connect(d, "response", G_CALLBACK(responded), NULL);
    g_signal_connect(d, "destroy", G_CALLBACK(forget), NULL);
    gtk_widget_show_all(d);
    // Has to follow show_all, which would show the empty message too; responded shows it at the
    // first refusal.
    gtk_widget_hide(state.message);
}

}  // namespace

// Keeps a plain pointer to gbw, which must last as long as presets can be chosen.
GtkWidget *add_opamp_button(GtkWidget *box, GtkWidget *gbw) {
    state.gbw = gbw;
    GtkWidget *button = gtk_button_new_with_label("Op-amp\u2026");
    gtk_widget_set_tooltip_text(button, button_tip);
    gtk_box_pack_start(GTK_BOX(box), button, TRUE, FALSE, 0);
    g_signal_connect(button, "clicked", G_CALLBACK(open_dialog), NULL);
    return button;
}

// A reference to the live state: a later OK changes what it shows.
const opamp_controls &opamp_dialog_controls() { return state.accepted; }

void set_opamp_dialog_controls(const opamp_controls &c) {
    state.accepted = c;
    // An open dialog still holds the old texts, and its OK would put them back over the new ones,
    // so it is closed.
    if (state.dialog != nullptr) gtk_widget_destroy(state.dialog);
}
