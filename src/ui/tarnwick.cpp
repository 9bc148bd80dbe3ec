#include <algorithm>
#include <cassert>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include "circuits/As_built_design.h"
#include "circuits/As_built_table.h"
#include "engine/Calcs.h"
#include "engine/Log_response.h"
#include "circuits/Noise_table.h"
#include "cli/Control_words.h"
#include "cli/Design_command.h"
#include "cli/Design_file.h"
#include "ui/Opamp_dialog.h"
#include "ui/Drawing.h"
#include "ui/Toolkit_tuning.h"
#include "io/Output_file.h"
#include "io/Refusal.h"
#include "cli/Specification.h"
#include "cli/Start_up.h"
#include "cli/Plot_export.h"
#include "engine/Step_exact_file.h"
#include "engine/Step_figures.h"
#include "io/Trace_log.h"
#include "ui/Monte_carlo_run.h"
#include "ui/Tolerance_section.h"
#include "circuits/Stage_report.h"
#include "cli/Log_view_responses.h"
#include "engine/Enum_words.h"

namespace {

ui_widgets ui{};

// What each command button runs and shows. The data strings are the ones the
// design command is given; a plot sets the graphics window's title and size.
struct command {
    const char *dstring;
    view shows;
    const char *title;
    int width, height;    // the graphics window's size request
};

const command splane_command{"S-p\n", view::poles, "S-plane", 400, 750};
const command time_command{"T-d\n", view::step, "Step response", 750, 750};
const command freq_command{"F-d\n", view::bode, "Bode diagram", 750, 750};
const command synth_command{"Syn\n", view::none, nullptr, 0, 0};

constexpr const char *files_not_written = "The design went ahead, but these files could not be written:";
constexpr const char *log_not_started = "The log could not be started:";
constexpr const char *design_not_saved = "The design file was not saved:";
constexpr const char *design_not_opened = "The design file was not opened:";

// Every visibility change queues a redraw; changing only what differs keeps a
// redraw from queueing the next one.
void set_shown(GtkWidget *w, bool shown) {
    if (gtk_widget_get_visible(w) != static_cast<gboolean>(shown)) gtk_widget_set_visible(w, shown);
}

// What showing a window with all its children and hiding it again leaves
// (the window created and hidden, its children shown), without mapping and
// unmapping it on the screen, which only costs start-up time.
void show_contents(GtkWidget *window) {
    gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(window)));
    gtk_widget_realize(window);
}

// ---------------------------------------------------------------- graphics window

plot_size area_size() {
    GdkWindow *window = gtk_widget_get_window(ui.Area1);
    assert(window != NULL);
    (void)window;
    return {static_cast<double>(gtk_widget_get_allocated_width(ui.Area1)),
            static_cast<double>(gtk_widget_get_allocated_height(ui.Area1))};
}

// The step plot shows the response recomputed at every redraw, which also
// rewrites its file and logs it.
gboolean on_draw(GtkWidget *, cairo_t *cr, gpointer) {
    set_shown(ui.window2, true);
    if (ui.shown == view::none) return TRUE;
    plot_size area = area_size();
    if (ui.shown == view::step) filter.step_calc();
    paint(ui.shown, cr, area, filter, ui.slider_position);
    return TRUE;
}

// GTK shows a tooltip below its widget: the slider's lies over the top band
// of the plot, its grid and read-out, for as long as the pointer rests on
// the slider. So it shows only until the slider moves, and again once the
// pointer has left the slider and come back.
constexpr const char *slider_tip = "Moves the cursor along the frequency or time axis";
bool slider_moved_since_entered = false;

gboolean slider_entered(GtkWidget *, GdkEvent *, gpointer) {
    slider_moved_since_entered = false;
    return FALSE;
}

gboolean slider_tooltip(GtkWidget *, gint, gint, gboolean, GtkTooltip *tooltip, gpointer) {
    if (slider_moved_since_entered) return FALSE;
    gtk_tooltip_set_text(tooltip, slider_tip);
    return TRUE;
}

gdouble slider_changed(GtkAdjustment *) {
    ui.slider_position = gtk_adjustment_get_value(ui.scale_adj1);
    gtk_widget_queue_draw(ui.Area1);   // the slider redraws itself
    slider_moved_since_entered = true;
    gtk_widget_trigger_tooltip_query(ui.scale1);    // hides the tooltip shown
    return ui.slider_position;
}

// Which view each plot command shows, by the switcher above the plot.
view frequency_view() {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(ui.log_button)) ? view::bode_log : view::bode;
}
view time_view() {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(ui.exact_button)) ? view::step_exact : view::step;
}
// Only a synthesised digital filter has a z-plane.
view pole_view() {
    const bool z = filter.digital.count > 0 && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(ui.z_plane_button));
    return z ? view::z_plane : view::poles;
}
bool is_frequency(view v) { return v == view::bode || v == view::bode_log; }
bool is_time(view v) { return v == view::step || v == view::step_exact; }
bool is_pole(view v) { return v == view::poles || v == view::z_plane; }

void show_file_warning(const std::string &warning, const char *heading = files_not_written);
void build_command_views();

// The switchers change the view of the plot shown, not the design; the exact
// step response is written out when it comes into view, and the log view's
// responses are computed then, once for all its redraws.
// Returns the files it could not write, one line each.
std::string show_view(view v) {
    ui.shown = v;
    std::string warning;
    if (is_time(v)) step_view_calc(filter);
    if (v == view::step_exact) warning = write_exact_step(filter);
    if (v == view::bode_log) log_view_calc(filter);
    set_shown(ui.frequency_switcher, is_frequency(v));
    set_shown(ui.time_switcher, is_time(v));
    set_shown(ui.pole_switcher, is_pole(v) && filter.digital.count > 0);
    set_shown(ui.scale1, !is_pole(v));
    set_shown(ui.save_button, v != view::none);
    gtk_widget_queue_draw(ui.Area1);
    return warning;
}

void switcher_toggled(GtkToggleButton *button, gpointer) {
    if (!gtk_toggle_button_get_active(button)) return;    // the other one of the pair reports
    std::string warning;
    if (is_frequency(ui.shown)) warning = show_view(frequency_view());
    else if (is_time(ui.shown)) warning = show_view(time_view());
    else if (is_pole(ui.shown)) warning = show_view(pole_view());
    if (!warning.empty()) show_file_warning(ui.command_warning + warning);
}

// Two linked toggle buttons, the first active.
GtkWidget *switcher(const char *first, const char *second, GtkWidget *&first_button, GtkWidget *&second_button,
                    const char *first_tip, const char *second_tip) {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(box), GTK_STYLE_CLASS_LINKED);
    first_button = gtk_radio_button_new_with_label(nullptr, first);
    second_button = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(first_button), second);
    for (GtkWidget *b : {first_button, second_button}) {
        gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(b), FALSE);
        gtk_box_pack_start(GTK_BOX(box), b, FALSE, FALSE, 0);
        g_signal_connect(b, "toggled", G_CALLBACK(switcher_toggled), NULL);
    }
    gtk_widget_set_tooltip_text(first_button, first_tip);
    gtk_widget_set_tooltip_text(second_button, second_tip);
    return box;
}

void save_plot(GtkWidget *, gpointer);

GtkWidget *view_row() {
    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    ui.frequency_switcher = switcher("Linear", "Logarithmic", ui.linear_button, ui.log_button,
                                     "Gain against frequency on linear axes, up to twice the design frequency",
                                     "Gain in dB, phase and group delay on a logarithmic frequency axis");
    ui.time_switcher = switcher("Simulated", "Exact", ui.simulated_button, ui.exact_button,
                                "The step response by convolution of the stages' sampled impulse responses, divided by its peak",
                                "The true step response of the cascade in closed form, also written to step_exact.csv");
    ui.pole_switcher = switcher("s-plane", "z-plane", ui.s_plane_button, ui.z_plane_button,
                                "The analog design's poles, with each stage's T and q",
                                "The digital filter's poles and zeros in the z-plane, with the unit circle");
    for (GtkWidget *w : {ui.frequency_switcher, ui.time_switcher, ui.pole_switcher})
        gtk_box_pack_start(GTK_BOX(row), w, FALSE, FALSE, 0);
    ui.save_button = gtk_button_new_with_mnemonic("_Save as\u2026");
    gtk_widget_set_tooltip_text(ui.save_button, "Save the plot as PNG, SVG or PDF, chosen by the file name's extension (Ctrl+S)");
    gtk_box_pack_end(GTK_BOX(row), ui.save_button, FALSE, FALSE, 0);
    g_signal_connect(ui.save_button, "clicked", G_CALLBACK(save_plot), NULL);
    return row;
}

void build_graphics_window() {
    ui.window2 = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(ui.window2 != NULL);
    // Closing a plot hides it: the design and the other windows stay.
    g_signal_connect(ui.window2, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), NULL);
    gtk_window_set_position(GTK_WINDOW(ui.window2), GTK_WIN_POS_CENTER);
    gtk_widget_set_size_request(ui.window2, 600, 650);
    gtk_window_set_title(GTK_WINDOW(ui.window2), "tarnwick graphics");

    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(ui.window2), box);
    gtk_box_pack_start(GTK_BOX(box), view_row(), FALSE, FALSE, 0);

    GtkAccelGroup *keys = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(ui.window2), keys);
    gtk_widget_add_accelerator(ui.save_button, "clicked", keys, GDK_KEY_s, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);

    ui.scale_adj1 = gtk_adjustment_new(500, 0, 1000, 10, 10, 10);
    ui.scale1 = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, ui.scale_adj1);
    gtk_scale_set_draw_value(GTK_SCALE(ui.scale1), FALSE);
    gtk_widget_set_has_tooltip(ui.scale1, TRUE);
    gtk_box_pack_start(GTK_BOX(box), ui.scale1, FALSE, FALSE, 0);
    g_signal_connect(ui.scale1, "value-changed", G_CALLBACK(slider_changed), NULL);
    g_signal_connect(ui.scale1, "query-tooltip", G_CALLBACK(slider_tooltip), NULL);
    g_signal_connect(ui.scale1, "enter-notify-event", G_CALLBACK(slider_entered), NULL);

    ui.Area1 = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(box), ui.Area1);
    gtk_widget_set_size_request(ui.Area1, 750, 750);
    gtk_widget_set_vexpand(ui.Area1, TRUE);    // the plot follows the window's size
    g_signal_connect(ui.Area1, "draw", G_CALLBACK(on_draw), NULL);
}

void build_realisation_window() {
    ui.cct_diagram = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(ui.cct_diagram != NULL);
    gtk_widget_set_size_request(ui.cct_diagram, 600, 650);
    gtk_window_set_title(GTK_WINDOW(ui.cct_diagram), "Realisation");
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_container_add(GTK_CONTAINER(ui.cct_diagram), box);
    ui.image = gtk_image_new();
    gtk_container_add(GTK_CONTAINER(box), ui.image);
    ui.digital_notes = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(ui.digital_notes), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(ui.digital_notes), 40);
    gtk_label_set_xalign(GTK_LABEL(ui.digital_notes), 0);
    gtk_box_pack_start(GTK_BOX(box), ui.digital_notes, FALSE, FALSE, 8);
    ui.as_built_view = gtk_scrolled_window_new(NULL, NULL);
    GtkWidget *scrolled = ui.as_built_view;
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(scrolled, 460, 620);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 6);
    ui.as_built = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_add(GTK_CONTAINER(scrolled), ui.as_built);
    g_signal_connect(ui.cct_diagram, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), NULL);
}

// ---------------------------------------------------------------- as built

GtkWidget *cell(const std::string &text, const char *markup_format = nullptr) {
    GtkWidget *label = gtk_label_new(nullptr);
    if (markup_format != nullptr) {
        gchar *markup = g_markup_printf_escaped(markup_format, text.c_str());
        gtk_label_set_markup(GTK_LABEL(label), markup);
        g_free(markup);
    } else {
        gtk_label_set_text(GTK_LABEL(label), text.c_str());
    }
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 48);
    return label;
}

constexpr const char *bold = "<b>%s</b>";
constexpr const char *italic = "<i>%s</i>";

// A title and its rows in a grid: labelled rows in four columns, notes across them.
void pack_table(GtkBox *box, const stage_table &st) {
    gtk_box_pack_start(box, cell(st.title, bold), FALSE, FALSE, 0);
    GtkWidget *grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    int row = 0;
    for (const table_row &r : st.rows) {
        if (r.label.empty() && !r.heading) {
            gtk_grid_attach(GTK_GRID(grid), cell(r.value), 1, row++, 3, 1);
            continue;
        }
        int column = 0;
        for (const std::string *text : {&r.label, &r.value, &r.detail, &r.error})
            gtk_grid_attach(GTK_GRID(grid), cell(*text, r.heading ? italic : nullptr), column++,
                            row, 1, 1);
        row++;
    }
    gtk_box_pack_start(box, grid, FALSE, FALSE, 0);
}

// One grid per stage: the components with unit and series, then f0 and q
// (design, as built, error), the gain and the least GBW; the output noise
// where it is asked for.
void show_as_built_tables() {
    GList *old = gtk_container_get_children(GTK_CONTAINER(ui.as_built));
    for (GList *l = old; l != nullptr; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
    g_list_free(old);
    set_shown(ui.as_built_view, filter.built_count > 0);
    if (filter.built_count == 0) return;
    const as_built_tables t = tables_for(built_stages(filter), filter.built_series, built_opamp(filter),
                                         filter.frequency, filter.built_gain_asked || filter.built_headroom_order,
                                         filter.built_level_asked);
    GtkBox *box = GTK_BOX(ui.as_built);
    const std::vector<stage_sensitivity> sensitivities =
        filter.tol.any() ? record_sensitivities(filter) : std::vector<stage_sensitivity>{};
    std::size_t number = 0;
    for (const stage_table &st : t.stages) {
        pack_table(box, st);
        if (number < sensitivities.size()) gtk_box_pack_start(box, sensitivity_grid(sensitivities[number]), FALSE, FALSE, 4);
        number++;
    }
    gtk_box_pack_start(box, cell(t.passband, bold), FALSE, FALSE, 6);
    for (const std::string &w : t.warnings) gtk_box_pack_start(box, cell("Warning: " + w), FALSE, FALSE, 0);
    if (filter.built_noise.asked) pack_table(box, noise_table(filter.built_noise_figures, filter.built_range));
    gtk_widget_show_all(ui.as_built);
}

// ---------------------------------------------------------------- control window

std::string active_text(GtkWidget *selector) {
    gchar *text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(selector));
    std::string s = text != nullptr ? text : "";
    g_free(text);
    return s;
}

std::string entry_text(GtkWidget *entry) { return gtk_entry_get_text(GTK_ENTRY(entry)); }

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
    for (int i = 0; i < 5; i++) c.specification.*specification_keys[i].field = entry_text(ui.spec_entries[i]);
    c.tolerance = read_tolerance_widgets();
    return c;
}

void forget_dialog(GtkWidget *, gpointer slot) { *static_cast<GtkWidget **>(slot) = nullptr; }

// A message on the control window that does not block the main loop, one of
// each kind at a time: a new message replaces the text of the open one.
void show_message(GtkWidget *&dialog, const std::string &text, const std::string &details) {
    if (dialog == nullptr) {
        dialog = gtk_message_dialog_new(GTK_WINDOW(ui.window1), GTK_DIALOG_DESTROY_WITH_PARENT,
                                        GTK_MESSAGE_WARNING, GTK_BUTTONS_CLOSE, "%s", text.c_str());
        g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), NULL);
        g_signal_connect(dialog, "destroy", G_CALLBACK(forget_dialog), &dialog);
    } else {
        g_object_set(dialog, "text", text.c_str(), NULL);
    }
    g_object_set(dialog, "secondary-text", details.empty() ? nullptr : details.c_str(), NULL);
    gtk_window_present(GTK_WINDOW(dialog));
}

void close_message(GtkWidget *dialog) {
    if (dialog != nullptr) gtk_widget_destroy(dialog);
}

// The same words as on standard output, for a user who started the program
// from a desktop.
void show_refusal(const std::string &message) { show_message(ui.refusal_dialog, shown_words(message), ""); }

// A warning describes the files of the command that gave it: the next
// command that writes them all takes it away.
void show_file_warning(const std::string &warning, const char *heading) {
    if (warning.empty()) close_message(ui.warning_dialog);
    else show_message(ui.warning_dialog, heading, shown_words(warning));
}

void show_realisation(const std::string &picture, const std::string &notes) {
    set_shown(ui.window2, false);
    gtk_image_set_from_file(GTK_IMAGE(ui.image), picture.c_str());
    set_shown(ui.image, true);
    gtk_label_set_text(GTK_LABEL(ui.digital_notes), shown_words(notes).c_str());
    set_shown(ui.digital_notes, !notes.empty());
    show_as_built_tables();
    set_shown(ui.cct_diagram, true);
}

void show_plot_window(const command &c) {
    GtkWindow *window = GTK_WINDOW(ui.window2);
    if (std::strcmp(gtk_window_get_title(window), c.title) != 0) gtk_window_set_title(window, c.title);
    gtk_widget_set_size_request(ui.window2, c.width, c.height);
    set_shown(ui.window2, true);
}

// ---------------------------------------------------------------- saving a plot

constexpr const char *save_title = "Save the plot";
constexpr const char *default_plot_name = "plot.png";

void save_chosen(GtkDialog *dialog, gint response, gpointer) {
    if (response == GTK_RESPONSE_ACCEPT) {
        gchar *name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        std::string path = name != nullptr ? name : "";
        g_free(name);
        std::string reason = export_plot(ui.shown, area_size(), filter, ui.slider_position, path);
        if (!reason.empty())
            show_message(ui.save_error_dialog, "Could not save " + shown_value(path) + ": " + reason + ".", "");
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// The plot as it is shown, at the drawing area's size, to a file the user
// names; the extension chooses the format.
void save_plot(GtkWidget *, gpointer) {
    if (ui.shown == view::none || !gtk_widget_get_visible(ui.window2)) return;
    if (ui.save_dialog != nullptr) {
        gtk_window_present(GTK_WINDOW(ui.save_dialog));
        return;
    }
    ui.save_dialog = gtk_file_chooser_dialog_new(save_title, GTK_WINDOW(ui.window2), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                 "_Cancel", GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, NULL);
    gtk_window_set_modal(GTK_WINDOW(ui.save_dialog), TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(ui.save_dialog), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(ui.save_dialog), default_plot_name);
    g_signal_connect(ui.save_dialog, "response", G_CALLBACK(save_chosen), NULL);
    g_signal_connect(ui.save_dialog, "destroy", G_CALLBACK(forget_dialog), &ui.save_dialog);
    gtk_widget_show(ui.save_dialog);
}

// ---------------------------------------------------------------- replaced entries

GtkWidget *entry_of(entry_field e) {
    switch (e) {
    case entry_field::freq: return ui.Freq;
    case entry_field::samplingfreq: return ui.SamplingFreq;
    case entry_field::order: return ui.Order;
    case entry_field::ripple: return ui.Ripple;
    default: return ui.Bandwidth;
    }
}

// Each entry the table did not take as typed shows the value used, and the
// info bar says why; a command that replaced nothing closes it.
void show_notes(const std::vector<entry_note> &notes) {
    std::string text;
    for (const entry_note &n : notes) {
        if (!entry_in_use(n.entry, filter)) continue;
        gtk_entry_set_text(GTK_ENTRY(entry_of(n.entry)), n.used.c_str());
        text += (text.empty() ? "" : "\n") + n.message;
    }
    if (!text.empty()) gtk_label_set_text(GTK_LABEL(ui.info_label), text.c_str());
    set_shown(ui.info_bar, !text.empty());
}

struct callback {
    static void clicked(GtkWidget *, gpointer data) {
        const command &c = *static_cast<const command *>(data);
        cancel_monte_carlo();
        command_outcome out = design_command(filter, c.dstring, read_widgets());
        if (!out.refusal.empty()) {
            show_refusal(out.refusal);
            return;
        }
        ui.Dstring = c.dstring;
        build_command_views();
        // Every command starts on the s-plane.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.s_plane_button), TRUE);
        show_notes(out.notes);
        ui.command_warning = out.warning;
        std::string warning = out.warning;
        set_shown(ui.LabelS, filter.cclass == ZDomain);
        set_shown(ui.Area1, true);
        view v = c.shows == view::bode ? frequency_view() : c.shows == view::step ? time_view() : c.shows;
        if (c.shows != view::none) warning += show_view(v);
        else ui.shown = view::none;
        show_file_warning(warning);
        if (c.shows == view::none) show_realisation(out.picture, out.digital_notes);
        else show_plot_window(c);
        gtk_adjustment_set_value(ui.scale_adj1, 0.0);
        gtk_widget_queue_draw(ui.window2);
    }
};

// The Monte Carlo run's hooks: "Synth" pressed first, and the view redrawn
// with the spread when it has come.
bool synthesise_for_monte_carlo() {
    gtk_button_clicked(GTK_BUTTON(ui.s_button));
    return filter.built_count > 0;
}

// The run's figures and grade table below the realisation's tables, in
// place of an earlier run's.
void show_spread(GtkWidget *details) {
    static GtkWidget *shown = nullptr;
    GList *children = gtk_container_get_children(GTK_CONTAINER(ui.as_built));
    for (GList *l = children; l != nullptr; l = l->next)
        if (l->data == shown) gtk_widget_destroy(shown);
    g_list_free(children);
    shown = details;
    gtk_box_pack_start(GTK_BOX(ui.as_built), details, FALSE, FALSE, 8);
    gtk_widget_show_all(details);
    if (ui.window2 != nullptr) gtk_widget_queue_draw(ui.Area1);
}

gboolean combo_changed(GtkComboBox *, gpointer) {
    bool discrete = active_text(ui.Circuit).rfind("D", 0) == 0;
    set_shown(ui.LabelS, discrete);
    set_shown(ui.SamplingFreq, discrete);
    bool bandpass = active_text(ui.Type).rfind("B", 0) == 0;
    set_shown(ui.LabelB, bandpass);
    set_shown(ui.Bandwidth, bandpass);
    const std::string response = active_text(ui.Type2);
    bool ripple = response.rfind("C", 0) == 0 || response.rfind("E", 0) == 0;
    set_shown(ui.LabelR, ripple);
    set_shown(ui.Ripple, ripple);
    bool stopband = response.rfind("I", 0) == 0 || response.rfind("E", 0) == 0;
    set_shown(ui.LabelA, stopband);
    set_shown(ui.Stopband, stopband);
    if (ui.window2 != nullptr) {    // else no command has shown anything yet
        set_shown(ui.Area1, false);
        set_shown(ui.cct_diagram, false);
    }
    gtk_widget_queue_draw(ui.window1);
    return TRUE;
}

GtkWidget *caption(const char *text, gboolean expand, guint padding) {
    GtkWidget *label = gtk_label_new(text);
    gtk_box_pack_start(GTK_BOX(ui.vbox1), label, expand, FALSE, padding);
    return label;
}

GtkWidget *selector(const spellings &choices, const char *tip) {
    GtkWidget *combo = gtk_combo_box_text_new();
    gtk_widget_set_tooltip_text(combo, tip);
    for (int i = 0; i < choices.count; i++)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), choices.rows[i].text);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    tune_selector(combo);
    gtk_container_add(GTK_CONTAINER(ui.vbox1), combo);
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
    gtk_box_pack_start(GTK_BOX(ui.vbox1), e, TRUE, FALSE, 0);
    return e;
}

void fill_parameters() {
    caption("Class", FALSE, 1);
    ui.Type = selector(class_spellings,
                       "The filter class: low-pass, high-pass, band-pass or band-stop");
    caption("Response", FALSE, 1);
    ui.Type2 = selector(response_spellings,
                        "The response: Bessel (flattest delay), Butterworth (flattest gain), "
                        "Chebyshev (steep, with ripple in the pass band), Inverse Chebyshev (flat pass band, "
                        "ripple in the stop band) or Elliptic (steepest, ripple in both)");
    caption("Circuit", FALSE, 1);
    ui.Circuit = selector(circuit_spellings, "The circuit: op-amp stages of Sallen and Key or multiple-feedback (Rauch) "
                                    "form, or a discrete filter by the bilinear transform");
    caption("Resistors", FALSE, 1);
    ui.Resistors = selector(resistor_spellings,
                            "The series the resistors are taken from: Exact keeps the synthesis's own values");
    const controls start = initial_controls();
    caption("Freq", TRUE, 0);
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
    gtk_widget_set_no_show_all(ui.Stopband, TRUE);
    ui.LabelB = caption("Bandwidth", TRUE, 0);
    ui.Bandwidth = entry(start.bandwidth.c_str(), "Bandwidth in Hz of the band-pass filter, between its -3 dB points; above 2 Hz");
    caption("Op-amp GBW (Hz)", TRUE, 0);
    ui.Gbw = entry(start.gbw.c_str(), "The op-amp's gain-bandwidth product in Hz, for a one-pole op-amp model; "
                       "empty for an ideal op-amp");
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
    gtk_box_pack_start(GTK_BOX(ui.vbox1), tolerance_section(monte_carlo_controls({synthesise_for_monte_carlo, show_spread})), FALSE, FALSE, 0);
}

// ---------------------------------------------------------------- design files

// The selector's entry of that text; a selector changed this way hides the
// plot and the realisation as a user's choice does.
void select_text(GtkWidget *selector, const std::string &text) {
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(selector));
    GtkTreeIter it;
    int index = 0;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok; ok = gtk_tree_model_iter_next(model, &it)) {
        gchar *t = nullptr;
        gtk_tree_model_get(model, &it, 0, &t, -1);
        bool match = text == t;
        g_free(t);
        if (match) gtk_combo_box_set_active(GTK_COMBO_BOX(selector), index);
        index++;
    }
}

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
    for (int i = 0; i < 5; i++)
        gtk_entry_set_text(GTK_ENTRY(ui.spec_entries[i]), (c.specification.*specification_keys[i].field).c_str());
    fill_tolerance_widgets(c.tolerance);
}

std::string chosen_file(GtkDialog *chooser) {
    gchar *name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    std::string path = name != nullptr ? name : "";
    g_free(name);
    return path;
}

void open_design_chosen(GtkDialog *chooser, gint response, gpointer) {
    std::string path = response == GTK_RESPONSE_ACCEPT ? chosen_file(chooser) : "";
    gtk_widget_destroy(GTK_WIDGET(chooser));
    if (path.empty()) return;
    controls c;
    std::string why = load_design_file(path, c);
    if (why.empty()) fill_widgets(c);
    else show_message(ui.design_message, design_not_opened, why);
}

// A name typed without an extension gets the design files' one.
std::string with_extension(std::string path) {
    std::size_t slash = path.rfind('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        path += design_file_extension;
    return path;
}

void save_design_chosen(GtkDialog *chooser, gint response, gpointer) {
    std::string path = response == GTK_RESPONSE_ACCEPT ? chosen_file(chooser) : "";
    gtk_widget_destroy(GTK_WIDGET(chooser));
    if (path.empty()) return;
    path = with_extension(path);
    std::string text;
    std::string why = design_file_text(read_widgets(), text);
    if (why.empty()) {
        why = write_whole(path, text, durability::on_disk);
        if (!why.empty()) why = shown_value(path) + ": " + why;
    }
    if (why.empty()) close_message(ui.design_message);
    else show_message(ui.design_message, design_not_saved, why);
}

// One chooser at a time, not blocking the main loop.
void choose_design_file(GtkFileChooserAction action) {
    if (ui.design_chooser != nullptr) {
        gtk_window_present(GTK_WINDOW(ui.design_chooser));
        return;
    }
    const bool open = action == GTK_FILE_CHOOSER_ACTION_OPEN;
    ui.design_chooser = gtk_file_chooser_dialog_new(open ? "Open design" : "Save design", GTK_WINDOW(ui.window1),
                                                  action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  open ? "_Open" : "_Save", GTK_RESPONSE_ACCEPT, NULL);
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(ui.design_chooser);
    GtkFileFilter *designs = gtk_file_filter_new();
    gtk_file_filter_set_name(designs, "Design files");
    gtk_file_filter_add_pattern(designs, (std::string("*") + design_file_extension).c_str());
    gtk_file_chooser_add_filter(chooser, designs);
    GtkFileFilter *all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "All files");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(chooser, all);
    if (!open) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, (std::string("design") + design_file_extension).c_str());
    }
    g_signal_connect(ui.design_chooser, "response", G_CALLBACK(open ? open_design_chosen : save_design_chosen), NULL);
    g_signal_connect(ui.design_chooser, "destroy", G_CALLBACK(forget_dialog), &ui.design_chooser);
    gtk_widget_show(ui.design_chooser);
}

void open_design_clicked(GtkWidget *, gpointer) { choose_design_file(GTK_FILE_CHOOSER_ACTION_OPEN); }
void save_design_clicked(GtkWidget *, gpointer) { choose_design_file(GTK_FILE_CHOOSER_ACTION_SAVE); }

// "Open…" and "Save…" with Ctrl+O and Ctrl+S, below the entries: the
// command buttons keep the whole height of their column.
void add_design_file_buttons() {
    GtkAccelGroup *keys = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(ui.window1), keys);
    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    gtk_box_pack_end(GTK_BOX(ui.vbox1), row, FALSE, FALSE, 0);
    ui.open_design_button = gtk_button_new_with_label("Open\u2026");
    ui.save_design_button = gtk_button_new_with_label("Save\u2026");
    gtk_box_pack_start(GTK_BOX(row), ui.open_design_button, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(row), ui.save_design_button, TRUE, TRUE, 0);
    g_signal_connect(ui.open_design_button, "clicked", G_CALLBACK(open_design_clicked), NULL);
    g_signal_connect(ui.save_design_button, "clicked", G_CALLBACK(save_design_clicked), NULL);
    gtk_widget_add_accelerator(ui.open_design_button, "clicked", keys, GDK_KEY_o, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    gtk_widget_add_accelerator(ui.save_design_button, "clicked", keys, GDK_KEY_s, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    g_object_unref(keys);
}

// ---------------------------------------------------------------- specification

constexpr const char *no_response_meets_window = "No response meets the specification up to order 20.";

// The order table of the specification's entries for the class and circuit
// of the controls; false, after saying why, when the entries are refused.
bool specification_table(order_table &t) {
    const controls c = read_widgets();
    TFilter scratch;
    read_controls(scratch, c);
    filter_mask mask;
    const std::string why = read_specification(scratch.fclass, c.specification, mask);
    if (!why.empty()) {
        show_refusal(why);
        return false;
    }
    t = make_order_table(scratch.fclass, scratch.cclass, mask);
    return true;
}

// A row pressed, or "Design": the controls set to that row's design.
void apply_table_row(const order_row &row) {
    controls c = read_widgets();
    apply_row(c, row);
    fill_widgets(c);
}

struct table_row_callback {
    static void clicked(GtkWidget *button, gpointer) {
        order_table t;
        if (!specification_table(t)) return;
        const int i = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "row"));
        if (t.rows[i].design.order > 0) apply_table_row(t.rows[i]);
    }
};

void show_order_table(GtkWidget *, gpointer) {
    order_table t;
    if (!specification_table(t)) return;
    GList *old = gtk_container_get_children(GTK_CONTAINER(ui.spec_rows));
    for (GList *l = old; l != nullptr; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
    g_list_free(old);
    for (int i = 0; i < table_responses; i++) {
        const order_row &row = t.rows[i];
        std::string text = std::string(i == t.chosen ? "\u2713 " : "") + response_word(row.design.shape) + ": ";
        if (row.design.order == 0) {
            text += "none up to 20";
        } else {
            char figures[160];
            std::snprintf(figures, sizeof figures, "order %d%s, %.6g Hz, margins %.3g / %.3g dB, delay %.3g %%, %d op-amps",
                          row.design.order, row.raised ? "+" : "", row.design.freq, row.verdict.margin_pass_db,
                          row.verdict.margin_stop_db, row.verdict.delay_pct, row.opamps);
            text += figures;
        }
        GtkWidget *button = gtk_button_new_with_label(text.c_str());
        gtk_widget_set_sensitive(button, row.design.order > 0);
        g_object_set_data(G_OBJECT(button), "row", GINT_TO_POINTER(i));
        g_signal_connect(button, "clicked", G_CALLBACK(table_row_callback::clicked), NULL);
        gtk_box_pack_start(GTK_BOX(ui.spec_rows), button, FALSE, FALSE, 0);
    }
    gtk_widget_show_all(ui.spec_rows);
}

void design_from_specification(GtkWidget *, gpointer) {
    order_table t;
    if (!specification_table(t)) return;
    if (t.chosen < 0) show_refusal(no_response_meets_window);
    else apply_table_row(t.rows[t.chosen]);
}

// Collapsed at start, below the entries.
void add_specification_section() {
    ui.spec_expander = gtk_expander_new("Specification");
    gtk_box_pack_start(GTK_BOX(ui.vbox1), ui.spec_expander, FALSE, FALSE, 0);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(ui.spec_expander), box);
    const char *captions[] = {"Pass-band edge(s) (Hz)", "Stop-band edge(s) (Hz)", "Ap (dB)", "As (dB)",
                              "Bessel group-delay deviation (%)"};
    const char *tips[] = {"The pass band's edge in Hz; two, as LOW,HIGH, for band-pass and band-stop",
                          "The stop band's edge in Hz; two, as LOW,HIGH, for band-pass and band-stop",
                          "The largest attenuation over the pass band, in dB",
                          "The least attenuation over the stop band, in dB",
                          "For Bessel, the largest group-delay deviation over the pass band; empty for none"};
    for (int i = 0; i < 5; i++) {
        GtkWidget *label = gtk_label_new(captions[i]);
        gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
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
    ui.spec_rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(box), ui.spec_rows, FALSE, FALSE, 0);
}

GtkWidget *command_button(const char *label, const command &c, const char *tip) {
    GtkWidget *button = gtk_button_new_with_label(label);
    gtk_widget_set_tooltip_text(button, tip);
    gtk_box_pack_start(GTK_BOX(ui.vbox2), button, TRUE, FALSE, 20);
    g_signal_connect(button, "clicked", G_CALLBACK(callback::clicked), const_cast<command *>(&c));
    return button;
}

void fill_control_window() {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(ui.window1), box);
    GtkWidget *columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    gtk_box_pack_start(GTK_BOX(box), columns, TRUE, TRUE, 0);
    ui.vbox1 = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), ui.vbox1, TRUE, TRUE, 0);
    ui.vbox2 = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), ui.vbox2, TRUE, TRUE, 0);

    fill_parameters();
    add_specification_section();
    ui.sp_button = command_button("s-plane", splane_command, "Design, and show the poles with each stage's T and q");
    ui.t_button = command_button("Time", time_command, "Design, and show the step response");
    ui.f_button = command_button("Freq", freq_command, "Design, and show the frequency response");
    ui.s_button = command_button("Synth", synth_command, "Design, and compute the circuit: its components, "
                                                         "its report and its diagram");
    add_design_file_buttons();
}

void hide_info(GtkInfoBar *bar, gint, gpointer) { gtk_widget_hide(GTK_WIDGET(bar)); }

// Above the controls, hidden until a command has something to say.
void add_info_bar() {
    ui.info_bar = gtk_info_bar_new();
    gtk_info_bar_set_message_type(GTK_INFO_BAR(ui.info_bar), GTK_MESSAGE_INFO);
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(ui.info_bar), TRUE);
    g_signal_connect(ui.info_bar, "response", G_CALLBACK(hide_info), NULL);
    ui.info_label = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(ui.info_label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(ui.info_label), 0);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(ui.info_bar))), ui.info_label);
    GtkBox *box = GTK_BOX(gtk_bin_get_child(GTK_BIN(ui.window1)));
    gtk_box_pack_start(box, ui.info_bar, FALSE, FALSE, 0);
    gtk_box_reorder_child(box, ui.info_bar, 0);
    gtk_widget_show_all(ui.info_bar);
    gtk_widget_hide(ui.info_bar);
    gtk_widget_set_no_show_all(ui.info_bar, TRUE);
}

// What only a command shows (the graphics and realisation windows, the
// control window's info bar) is built once the control window has been
// painted, so that start-up does not wait for it, or by the first command
// that comes sooner.
void build_command_views() {
    if (ui.window2 != nullptr) return;
    add_info_bar();
    build_graphics_window();
    build_realisation_window();
    show_contents(ui.window2);
    show_contents(ui.cct_diagram);
    gtk_widget_hide(ui.pole_switcher);
    gtk_widget_hide(ui.digital_notes);
}

gboolean build_command_views_when_idle(gpointer) {
    build_command_views();
    return G_SOURCE_REMOVE;
}

void controls_painted(GdkFrameClock *clock, gpointer) {
    g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(controls_painted), NULL);
    g_idle_add_full(G_PRIORITY_LOW, build_command_views_when_idle, NULL, NULL);
}

}  // namespace

const ui_widgets &ui_for_tests() { return ui; }

void build_ui() {
    ui.Dstring = "";
    ui.shown = view::none;
    spare_the_icon_theme();
    ui.window1 = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(ui.window1 != NULL);
    gtk_window_set_default_size(GTK_WINDOW(ui.window1), 300, 400);
    gtk_window_set_title(GTK_WINDOW(ui.window1), "tarnwick controls");
    g_signal_connect(ui.window1, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    gtk_window_move(GTK_WINDOW(ui.window1), 100, 100);
    fill_control_window();

    // Sized with every entry shown, then the ones the default design does not
    // read are hidden.
    gtk_widget_show_all(ui.window1);
    for (GtkWidget *w : {ui.LabelB, ui.Bandwidth, ui.LabelR, ui.Ripple, ui.LabelS, ui.SamplingFreq})
        gtk_widget_hide(w);
    g_signal_connect(gtk_widget_get_frame_clock(ui.window1), "after-paint", G_CALLBACK(controls_painted), NULL);
}

void show_design(const controls &c) { fill_widgets(c); }

GOptionGroup *toolkit_options() { return gtk_get_option_group(FALSE); }

int tarnwick_main(int argc, char **argv, const controls *initial) {
    print_banner();
    if (!start_toolkit(&argc, &argv)) return 1;
    ui.command_warning = start_trace_log();
    build_ui();
    if (initial != nullptr) show_design(*initial);
    if (!ui.command_warning.empty()) show_file_warning(ui.command_warning, log_not_started);
    gtk_main();
    return 0;
}
