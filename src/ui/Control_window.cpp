/*
 * Builds the window that holds a design's settings and carries them between its widgets and a
 * `controls` value. read_widgets and fill_widgets are the two directions of that exchange, and
 * opening a design, saving one and the specification section all go through them.
 * build_control_window must run first, since the command buttons, the design file buttons and the
 * information bar are added to the window and columns it creates. show_notes in turn needs the bar
 * from add_info_bar. The widget pointers live in the record that `ui` refers to, and the hooks for
 * Monte Carlo runs in `run_hooks`.
 */
#include "ui/Control_window.h"

#include <cassert>
#include <string>

#include "cli/Control_words.h"
#include "cli/Design_file.h"
#include "engine/Calcs.h"
#include "engine/Enum_words.h"
#include "io/Output_file.h"
#include "io/Refusal.h"
#include "ui/Dialogs.h"
#include "ui/Opamp_dialog.h"
#include "ui/Specification_section.h"
#include "ui/Tolerance_section.h"
#include "ui/Toolkit_tuning.h"
#include "ui/Window_widgets.h"

namespace {

// A reference and not a copy: pointers stored through it land in the object that window_widgets
// returned.
ui_widgets &ui = window_widgets();

// The entry owns the text it returns; the string made from it is the caller's own copy.
std::string entry_text(GtkWidget *entry) { return gtk_entry_get_text(GTK_ENTRY(entry)); }

// Every value without a case of its own leads to Bandwidth, so a new entry_field needs a case here
// before a note can name it.
GtkWidget *entry_of(entry_field e) {
    switch (e) {
    case entry_field::freq: return ui.Freq;
    case entry_field::samplingfreq: return ui.SamplingFreq;
    case entry_field::order: return ui.Order;
    case entry_field::ripple: return ui.Ripple;
    default: return ui.Bandwidth;
    }
}

// The entries each choice reads are shown, the others hidden.
gboolean combo_changed(GtkComboBox *, gpointer) {
    // rfind with position 0 looks only at the start of the text, so this is a prefix test: "D"
    // matches "Discrete" but not a word with a D further on.
    bool discrete = active_text(ui.Circuit).rfind("D", 0) == 0;
    set_shown(ui.LabelS, discrete);
    set_shown(ui.SamplingFreq, discrete);
    // Both band classes, band-pass and band-stop, start with B and so show the bandwidth.
    bool bandpass = active_text(ui.Type).rfind("B", 0) == 0;
    set_shown(ui.LabelB, bandpass);
    set_shown(ui.Bandwidth, bandpass);
    const std::string response = active_text(ui.Type2);
    // The two tests overlap on purpose. Elliptic starts with E and shows ripple and stop-band
    // attenuation, Chebyshev only the ripple, and Inverse Chebyshev, which starts with I, only the
    // attenuation.
    bool ripple = response.rfind("C", 0) == 0 || response.rfind("E", 0) == 0;
    set_shown(ui.LabelR, ripple);
    set_shown(ui.Ripple, ripple);
    bool stopband = response.rfind("I", 0) == 0 || response.rfind("E", 0) == 0;
    set_shown(ui.LabelA, stopband);
    set_shown(ui.Stopband, stopband);
    if (ui.window2 != nullptr) {    // else no command has shown anything yet
        // What these show belongs to the settings before the change.
        set_shown(ui.Area1, false);
        set_shown(ui.cct_diagram, false);
    }
    gtk_widget_queue_draw(ui.window1);
    return TRUE;
}

// Appends to the left column, so captions and inputs appear in the order of the calls.
GtkWidget *caption(const char *text, gboolean expand, guint padding) {
    GtkWidget *label = gtk_label_new(text);
    gtk_box_pack_start(GTK_BOX(ui.vbox1), label, expand, FALSE, padding);
    return label;
}

GtkWidget *selector(const spellings &choices, const char *tip) {
    GtkWidget *combo = gtk_combo_box_text_new();
    gtk_widget_set_tooltip_text(combo, tip);
    // The rows come straight from the spelling table, so a choice added there appears here without
    // further change. Row 0 is the one a new window starts with.
    for (int i = 0; i < choices.count; i++)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), choices.rows[i].text);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    tune_selector(combo);
    gtk_container_add(GTK_CONTAINER(ui.vbox1), combo);
    // Connected after the first row is chosen, because combo_changed uses selectors and entries
    // that are created later.
    g_signal_connect(combo, "changed", G_CALLBACK(combo_changed), NULL);
    return combo;
}

constexpr gunichar hidden_text_char = 0x25CF;   // BLACK CIRCLE, an entry's first choice

// The entries are read only by the design command.
GtkWidget *entry(const char *initial, const char *tip) {
    GtkWidget *e = gtk_entry_new();
    // Without a character of its own for hidden text an entry looks for one
    // in its font at every change of style; these never hide their text.
    gtk_entry_set_invisible_char(GTK_ENTRY(e), hidden_text_char);
    gtk_widget_set_tooltip_text(e, tip);
    gtk_entry_set_text(GTK_ENTRY(e), initial);
    // The entry may take up spare height in the column but keeps its own size within it.
    gtk_box_pack_start(GTK_BOX(ui.vbox1), e, TRUE, FALSE, 0);
    return e;
}

// The class, response, circuit and resistor series.
void add_design_selectors() {
    caption("Class", FALSE, 1);
    // The table's words end up in controls::type through active_text, and combo_changed tests
    // their first letter. Rewording a spelling therefore also affects which entries are shown.
    ui.Type = selector(class_spellings,
                       "The filter class: low-pass, high-pass, band-pass or band-stop");
    caption("Response", FALSE, 1);
    ui.Type2 = selector(response_spellings,
                        "The response: Bessel (flattest delay), Butterworth (flattest gain), "
                        "Chebyshev (steep, with ripple in the pass band), Inverse Chebyshev (flat pass band, "
                        "ripple in the stop band) or Elliptic (steepest, ripple in both)");
    caption("Circuit", FALSE, 1);
    ui.Circuit = selector(circuit_spellings, "The circuit: op-amp stages of Sallen and Key or multiple-feedback (Rauch) "
                                    "form, a discrete filter by the bilinear transform, or state-variable "
                                    "stages, which also build the notches of the responses with zeros");
    caption("Resistors", FALSE, 1);
    ui.Resistors = selector(resistor_spellings,
                            "The series the resistors are taken from: Exact keeps the synthesis's own values");
}

// The frequencies, order, ripple, stop-band attenuation and bandwidth.
void add_response_entries(const controls &start) {
    caption("Freq", TRUE, 0);
    // The starting texts come from `start`, here and for the entries below, so the defaults are
    // kept in initial_controls and not in this window.
    ui.Freq = entry(start.freq.c_str(), "Frequency in Hz: the -3 dB point of a low-pass or high-pass filter; "
                           "for band-pass, the centre of the band. One SI prefix may follow the number: 1k, 4.7M, 100m");
    ui.LabelS = caption("Sampling Freq", TRUE, 0);
    ui.SamplingFreq = entry(start.samplingfreq.c_str(), "Sampling frequency in Hz of the discrete filter; above twice the frequency");
    caption("Prototype order", TRUE, 0);
    ui.Order = entry(start.order.c_str(), "The prototype's order: 1 to 20 for low-pass and high-pass; 1 to 10 for band-pass, "
                          "which doubles the number of poles");
    ui.LabelR = caption("Ripple (dB)", TRUE, 0);
    ui.Ripple = entry(start.ripple.c_str(), "Pass-band ripple of the Chebyshev and elliptic responses in dB");
    ui.LabelA = caption("Stopband attenuation (dB)", TRUE, 0);
    ui.Stopband = entry(start.stopband.c_str(), "Least attenuation in the stop band of the inverse Chebyshev and "
                                                "elliptic responses in dB; above 3 dB and the ripple");
    // Shown only by their responses: the window is sized without them.
    gtk_widget_set_no_show_all(ui.LabelA, TRUE);
    // This only exempts the widgets from gtk_widget_show_all. combo_changed can still show them
    // one by one when a response needs them.
    gtk_widget_set_no_show_all(ui.Stopband, TRUE);
    ui.LabelB = caption("Bandwidth", TRUE, 0);
    ui.Bandwidth = entry(start.bandwidth.c_str(), "Bandwidth in Hz of the band-pass filter, between its -3 dB points; above 2 Hz");
}

// The op-amp, the stages' order and first stage, the parts' series and level, the gain.
void add_circuit_controls(const controls &start) {
    caption("Op-amp GBW (Hz)", TRUE, 0);
    ui.Gbw = entry(start.gbw.c_str(), "The op-amp's gain-bandwidth product in Hz, for a one-pole op-amp model; "
                       "empty for an ideal op-amp");
    // The button is handed the entry just created, so it has to follow that line.
    add_opamp_button(ui.vbox1, ui.Gbw);
    caption("Stage order", FALSE, 1);
    ui.StageOrder = selector(stage_order_spellings,
                             "The order of the op-amp stages: as designed, or low q first with the gain shared "
                             "so that no op-amp output peaks above the output's pass-band level");
    caption("First-order stage", FALSE, 1);
    ui.FirstOrder = selector(first_order_spellings,
                             "An odd order's first-order stage: the passive RC, or buffered by a non-inverting "
                             "op-amp, which can also carry gain");
    caption("Capacitors", FALSE, 1);
    ui.Capacitors = selector(capacitor_spellings, "The series the op-amp stages' capacitors are taken from");
    caption("Resistor level", TRUE, 0);
    ui.Level = entry(start.resistor_level.c_str(), "The level in ohms that each stage's resistors sit near, such as 10k, "
                         "its capacitors then taken from their series; empty for the syntheses' own values");
    caption("Gain (dB)", TRUE, 0);
    ui.Gain = entry(start.gain.c_str(), "The pass-band gain of the whole op-amp circuit as built, in dB, shared over "
                        "its stages; empty for each topology's own gain");
}

constexpr const char *design_not_saved = "The design file was not saved:";
constexpr const char *design_not_opened = "The design file was not opened:";

// Loads into a value of its own and touches the widgets only on success, so a file that cannot be
// read leaves the settings as they were. An empty `why` means success.
void open_design(const std::string &path) {
    controls c;
    std::string why = load_design_file(path, c);
    if (why.empty()) fill_widgets(c);
    else show_design_file_message(design_not_opened, why);
}

// A name typed without an extension gets the design files' one.
std::string with_extension(std::string path) {
    // The dot is looked for from the last slash on, so one in a folder's name does not count:
    // "/a.b/lp" gets the extension, while "lp.v2" already has a dot and stays as it is. Without a
    // slash the whole name is searched.
    std::size_t slash = path.rfind('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        path += design_file_extension;
    return path;
}

void save_design(const std::string &chosen) {
    const std::string path = with_extension(chosen);
    std::string text;
    // Settings that cannot be put into a file's text end here with a reason, and nothing is
    // written.
    std::string why = design_file_text(read_widgets(), text);
    if (why.empty()) {
        why = write_whole(path, text, durability::on_disk);
        // Only a failed write gets the path in front of its reason; the reasons from
        // design_file_text concern the settings and not the file.
        if (!why.empty()) why = shown_value(path) + ": " + why;
    }
    // A successful save also takes away the message left by an earlier failure.
    if (why.empty()) close_design_file_message();
    else show_design_file_message(design_not_saved, why);
}

void open_design_clicked(GtkWidget *, gpointer) { choose_design_file(GTK_FILE_CHOOSER_ACTION_OPEN, open_design); }
void save_design_clicked(GtkWidget *, gpointer) { choose_design_file(GTK_FILE_CHOOSER_ACTION_SAVE, save_design); }

// Kept at file level because tolerance_section is given a plain function without arguments, so
// monte_carlo_section has no other way to receive the hooks.
monte_carlo_hooks run_hooks{};

GtkWidget *monte_carlo_section() { return monte_carlo_controls(run_hooks); }

// Hidden and not destroyed, because show_notes uses the same bar and label again for the next
// command.
void hide_info(GtkInfoBar *bar, gint, gpointer) { gtk_widget_hide(GTK_WIDGET(bar)); }

// Gives gtk_widget_show_all the signature that gtk_container_forall calls, with a data argument it
// ignores.
void show_all_of(GtkWidget *w, gpointer) { gtk_widget_show_all(w); }

}  // namespace

void build_control_window(monte_carlo_hooks hooks) {
    ui.window1 = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(ui.window1 != NULL);
    gtk_window_set_default_size(GTK_WINDOW(ui.window1), 300, 400);
    gtk_window_set_title(GTK_WINDOW(ui.window1), "tarnwick controls");
    // Destroying the control window ends the main loop.
    g_signal_connect(ui.window1, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_window_move(GTK_WINDOW(ui.window1), 100, 100);

    // add_info_bar later finds this box as the window's only child, so it must stay the direct
    // child and stay vertical for the bar to lie above the columns.
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(ui.window1), box);
    GtkWidget *columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    gtk_box_pack_start(GTK_BOX(box), columns, TRUE, TRUE, 0);
    ui.vbox1 = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), ui.vbox1, TRUE, TRUE, 0);
    ui.vbox2 = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), ui.vbox2, TRUE, TRUE, 0);

    const controls start = initial_controls();
    add_design_selectors();
    add_response_entries(start);
    add_circuit_controls(start);
    // Set before tolerance_section is given monte_carlo_section, which reads the hooks whenever it
    // is called.
    run_hooks = hooks;
    gtk_box_pack_start(GTK_BOX(ui.vbox1), tolerance_section(monte_carlo_section), FALSE, FALSE, 0);
    // The section gets both directions of the exchange, so it can read all the settings and write
    // them back as a whole.
    add_specification_section(ui.vbox1, {read_widgets, fill_widgets});
}

// Needs the right-hand column from build_control_window. `data` goes to the handler as it is, so
// what it points to must last as long as the button.
GtkWidget *add_command_button(const char *label, const char *tip, GCallback clicked, gpointer data) {
    GtkWidget *button = gtk_button_new_with_label(label);
    gtk_widget_set_tooltip_text(button, tip);
    gtk_box_pack_start(GTK_BOX(ui.vbox2), button, TRUE, FALSE, 20);
    g_signal_connect(button, "clicked", clicked, data);
    return button;
}

// The command buttons keep the whole height of their column.
void add_design_file_buttons() {
    GtkAccelGroup *keys = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(ui.window1), keys);
    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    // Packed from the end, the row stays at the foot of the left column, below everything packed
    // from the start.
    gtk_box_pack_end(GTK_BOX(ui.vbox1), row, FALSE, FALSE, 0);
    ui.open_design_button = gtk_button_new_with_label("Open\u2026");
    ui.save_design_button = gtk_button_new_with_label("Save\u2026");
    gtk_box_pack_start(GTK_BOX(row), ui.open_design_button, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(row), ui.save_design_button, TRUE, TRUE, 0);
    g_signal_connect(ui.open_design_button, "clicked", G_CALLBACK(open_design_clicked), NULL);
    g_signal_connect(ui.save_design_button, "clicked", G_CALLBACK(save_design_clicked), NULL);
    // The shortcut emits the button's own "clicked" signal, so key and mouse take the same path
    // through open_design_clicked. Ctrl+S does the same for saving.
    gtk_widget_add_accelerator(ui.open_design_button, "clicked", keys, GDK_KEY_o, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    gtk_widget_add_accelerator(ui.save_design_button, "clicked", keys, GDK_KEY_s, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    // The window holds its own reference to the group, so the one from its creation is given up
    // here.
    g_object_unref(keys);
}

void add_info_bar() {
    ui.info_bar = gtk_info_bar_new();
    gtk_info_bar_set_message_type(GTK_INFO_BAR(ui.info_bar), GTK_MESSAGE_INFO);
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(ui.info_bar), TRUE);
    // The bar's close button reports itself as a response, which hide_info answers for every
    // response code.
    g_signal_connect(ui.info_bar, "response", G_CALLBACK(hide_info), NULL);
    ui.info_label = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(ui.info_label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(ui.info_label), 0);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(ui.info_bar))), ui.info_label);
    GtkBox *box = GTK_BOX(gtk_bin_get_child(GTK_BIN(ui.window1)));
    gtk_box_pack_start(box, ui.info_bar, FALSE, FALSE, 0);
    // The columns were packed first, so the bar has to be moved to the top of the box.
    gtk_box_reorder_child(box, ui.info_bar, 0);
    // Its contents shown, itself not: shown and hidden, it would be sized,
    // and its close button would load the icon theme for its image.
    gtk_container_forall(GTK_CONTAINER(ui.info_bar), show_all_of, NULL);
    // Keeps a gtk_widget_show_all on the window from showing an empty bar; only show_notes makes
    // it visible.
    gtk_widget_set_no_show_all(ui.info_bar, TRUE);
}

// Collects every setting as unparsed text, including entries that are hidden at the moment,
// together with the op-amp dialog and the specification and tolerance sections. A setting added
// here needs its counterpart in fill_widgets, or a saved design would lose it when it is opened
// again.
controls read_widgets() {
    controls c;
    c.type = active_text(ui.Type);
    c.type2 = active_text(ui.Type2);
    c.circuit = active_text(ui.Circuit);
    c.freq = entry_text(ui.Freq);
    c.samplingfreq = entry_text(ui.SamplingFreq);
    c.order = entry_text(ui.Order);
    c.ripple = entry_text(ui.Ripple);
    c.bandwidth = entry_text(ui.Bandwidth);
    c.resistors = active_text(ui.Resistors);
    c.gbw = entry_text(ui.Gbw);
    c.stopband = entry_text(ui.Stopband);
    c.opamp = opamp_dialog_controls();
    c.gain = entry_text(ui.Gain);
    c.stage_order = active_text(ui.StageOrder);
    c.resistor_level = entry_text(ui.Level);
    c.capacitors = active_text(ui.Capacitors);
    c.first_order = active_text(ui.FirstOrder);
    c.specification = read_specification_widgets();
    c.tolerance = read_tolerance_widgets();
    return c;
}

// The reverse of read_widgets: it sets every widget, including those the new choices do not use,
// so that nothing of the previous design stays behind in a hidden entry.
void fill_widgets(const controls &c) {
    select_text(ui.Type, c.type);
    select_text(ui.Type2, c.type2);
    select_text(ui.Circuit, c.circuit);
    select_text(ui.Resistors, c.resistors);
    select_text(ui.StageOrder, c.stage_order);
    select_text(ui.Capacitors, c.capacitors);
    select_text(ui.FirstOrder, c.first_order);
    gtk_entry_set_text(GTK_ENTRY(ui.Level), c.resistor_level.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Freq), c.freq.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.SamplingFreq), c.samplingfreq.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Order), c.order.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Ripple), c.ripple.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Bandwidth), c.bandwidth.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Gbw), c.gbw.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Stopband), c.stopband.c_str());
    set_opamp_dialog_controls(c.opamp);
    gtk_entry_set_text(GTK_ENTRY(ui.Gain), c.gain.c_str());
    fill_specification_widgets(c.specification);
    fill_tolerance_widgets(c.tolerance);
}

// Puts the values a design really used back into the entries and explains them in the bar. It asks
// entry_in_use about the current `filter`, so it belongs after the design command has filled that
// record.
void show_notes(const std::vector<entry_note> &notes) {
    std::string text;
    for (const entry_note &n : notes) {
        // A note on an entry the design does not read is dropped whole: neither its value nor its
        // message appears.
        if (!entry_in_use(n.entry, filter)) continue;
        gtk_entry_set_text(GTK_ENTRY(entry_of(n.entry)), n.used.c_str());
        // The line break goes only between messages, so two notes give two lines and one note
        // gives no blank line.
        text += (text.empty() ? "" : "\n") + n.message;
    }
    if (!text.empty()) gtk_label_set_text(GTK_LABEL(ui.info_label), text.c_str());
    // Without any message the bar is hidden, which also removes the notes of the command before.
    // The label then keeps its old text out of sight.
    set_shown(ui.info_bar, !text.empty());
}
