/*
 * Shows the plots of the shared `filter` in a window of their own. show_view records the view in
 * `ui`, has its data computed, shows the controls that suit it and queues a redraw; on_draw then
 * paints from that state. The slider and the switchers change the state and come back by the same
 * path. build_graphics_window must run first, since the other functions use the widgets it makes.
 */
#include "ui/Graphics_window.h"

#include <cassert>
#include <cstring>
#include <initializer_list>

#include "cli/Plot_export.h"
#include "cli/View_calc.h"
#include "engine/Calcs.h"
#include "engine/Step_exact_file.h"
#include "io/Refusal.h"
#include "ui/Dialogs.h"
#include "ui/Window_widgets.h"

namespace {

ui_widgets &ui = window_widgets();

// The step plot shows the response recomputed at every redraw, which also
// rewrites its file and logs it.
gboolean on_draw(GtkWidget *, cairo_t *cr, gpointer) {
    // TRUE ends GTK's handling of the signal, so an empty area is left as it is until a view is
    // chosen.
    if (ui.shown == view::none) return TRUE;
    plot_size area = area_size();
    // Comes before paint, which reads the same `filter`. Moving the slider queues a redraw too, so
    // it runs this again.
    if (ui.shown == view::step) filter.step_calc();
    plot_options options;
    options.caches = &ui.views;
    paint(ui.shown, cr, area, filter, ui.slider_position, options);
    return TRUE;
}

// GTK shows a tooltip below its widget: the slider's lies over the top band
// of the plot, its grid and read-out, for as long as the pointer rests on
// the slider. So it shows only until the slider moves, and again once the
// pointer has left the slider and come back.
constexpr const char *slider_tip = "Moves the cursor along the frequency or time axis";
bool slider_moved_since_entered = false;

// FALSE lets GTK go on with its own handling of the pointer's arrival.
gboolean slider_entered(GtkWidget *, GdkEvent *, gpointer) {
    slider_moved_since_entered = false;
    return FALSE;
}

// FALSE tells GTK to show no tooltip.
gboolean slider_tooltip(GtkWidget *, gint, gint, gboolean, GtkTooltip *tooltip, gpointer) {
    if (slider_moved_since_entered) return FALSE;
    gtk_tooltip_set_text(tooltip, slider_tip);
    return TRUE;
}

gdouble slider_changed(GtkAdjustment *) {
    ui.slider_position = gtk_adjustment_get_value(ui.scale_adj1);
    gtk_widget_queue_draw(ui.Area1);   // the slider redraws itself
    // Set before the query below, whose answer in slider_tooltip depends on it.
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
    // The z-plane button may still be active from an earlier design; without a digital filter the
    // view falls back to the s-plane.
    const bool z = filter.digital.count > 0 && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(ui.z_plane_button));
    return z ? view::z_plane : view::poles;
}
bool is_frequency(view v) { return v == view::bode || v == view::bode_log; }
bool is_time(view v) { return v == view::step || v == view::step_exact; }
bool is_pole(view v) { return v == view::poles || v == view::z_plane; }

void switcher_toggled(GtkToggleButton *button, gpointer) {
    // One click changes both buttons of a pair and so calls this twice; going on only for the
    // active one makes show_view run once.
    if (!gtk_toggle_button_get_active(button)) return;    // the other one of the pair reports
    std::string warning;
    if (is_frequency(ui.shown)) warning = show_view(frequency_view());
    else if (is_time(ui.shown)) warning = show_view(time_view());
    else if (is_pole(ui.shown)) warning = show_view(pole_view());
    // The message box's text is replaced as a whole, so the command's own warning is put in front
    // again. With no new warning the box stays as it is.
    if (!warning.empty()) show_file_warning(ui.command_warning + warning);
}

// Two linked toggle buttons, the first active.
GtkWidget *switcher(const char *first, const char *second, GtkWidget *&first_button, GtkWidget *&second_button,
                    const char *first_tip, const char *second_tip) {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(box), GTK_STYLE_CLASS_LINKED);
    first_button = gtk_radio_button_new_with_label(nullptr, first);
    // Joins the first button's group, so activating one releases the other. The first starts
    // active because it opens the group.
    second_button = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(first_button), second);
    for (GtkWidget *b : {first_button, second_button}) {
        // Without the indicator a radio button looks like an ordinary button that stays pressed.
        gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(b), FALSE);
        gtk_box_pack_start(GTK_BOX(box), b, FALSE, FALSE, 0);
        g_signal_connect(b, "toggled", G_CALLBACK(switcher_toggled), NULL);
    }
    gtk_widget_set_tooltip_text(first_button, first_tip);
    gtk_widget_set_tooltip_text(second_button, second_tip);
    return box;
}

// Runs when the user confirms the file, so it takes the view, size and slider position of that
// moment. An empty reason means the plot was saved.
void export_shown_plot(const std::string &path) {
    std::string reason = export_plot(ui.shown, area_size(), filter, ui.views, ui.slider_position, path);
    if (!reason.empty()) show_plot_not_saved("Could not save " + shown_value(path) + ": " + reason + ".");
}

// The plot as it is shown, at the drawing area's size, to a file the user
// names; the extension chooses the format.
void save_plot(GtkWidget *, gpointer) {
    // Closing the window only hides it and leaves ui.shown set, so both are checked.
    if (ui.shown == view::none || !gtk_widget_get_visible(ui.window2)) return;
    choose_plot_file(export_shown_plot);
}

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
    // All three are packed, and show_view then leaves visible at most the one that belongs to the
    // view.
    for (GtkWidget *w : {ui.frequency_switcher, ui.time_switcher, ui.pole_switcher})
        gtk_box_pack_start(GTK_BOX(row), w, FALSE, FALSE, 0);
    ui.save_button = gtk_button_new_with_mnemonic("_Save as\u2026");
    gtk_widget_set_tooltip_text(ui.save_button, "Save the plot as PNG, SVG or PDF, chosen by the file name's extension (Ctrl+S)");
    gtk_box_pack_end(GTK_BOX(row), ui.save_button, FALSE, FALSE, 0);
    g_signal_connect(ui.save_button, "clicked", G_CALLBACK(save_plot), NULL);
    return row;
}

}  // namespace

plot_size area_size() {
    GdkWindow *window = gtk_widget_get_window(ui.Area1);
    // GTK gives the area a window only once it is realized; before that its allocation is no size
    // to draw or save at.
    assert(window != NULL);
    (void)window;
    return {static_cast<double>(gtk_widget_get_allocated_width(ui.Area1)),
            static_cast<double>(gtk_widget_get_allocated_height(ui.Area1))};
}

// Only the linear frequency view and the simulated step stand for a pair: view::step with "Exact"
// active gives view::step_exact, while view::poles comes back unchanged.
view chosen_view(view shows) {
    return shows == view::bode ? frequency_view() : shows == view::step ? time_view() : shows;
}

std::string show_view(view v) {
    // Set first, since the redraw queued below happens later, from the main loop, and reads it.
    ui.shown = v;
    std::string warning;
    view_calc(v, filter, ui.views);
    // Follows view_calc, which is handed the same ui.views.
    if (v == view::step_exact) warning = write_exact_step(filter, ui.views.step);
    set_shown(ui.frequency_switcher, is_frequency(v));
    set_shown(ui.time_switcher, is_time(v));
    // Without a digital filter there is no second pole view to switch to.
    set_shown(ui.pole_switcher, is_pole(v) && filter.digital.count > 0);
    // The pole plots have no frequency or time axis for the cursor to move along.
    set_shown(ui.scale1, !is_pole(v));
    set_shown(ui.save_button, v != view::none);
    gtk_widget_queue_draw(ui.Area1);
    return warning;
}

void show_plot_window(const char *title, int width, int height) {
    GtkWindow *window = GTK_WINDOW(ui.window2);
    // The title is not null here, as build_graphics_window gives the window one, so strcmp can
    // take it.
    if (std::strcmp(gtk_window_get_title(window), title) != 0) gtk_window_set_title(window, title);
    // A size request is a minimum: it can make the window grow, but does not shrink a larger one.
    gtk_widget_set_size_request(ui.window2, width, height);
    set_shown(ui.window2, true);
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
    // Needs ui.save_button, which view_row has made above.
    gtk_widget_add_accelerator(ui.save_button, "clicked", keys, GDK_KEY_s, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);

    // Start value, lower and upper end, step, page and page size. GTK stops the value at the upper
    // end less the page size, so the slider runs from 0 to 1000 - 10 = 990.
    ui.scale_adj1 = gtk_adjustment_new(500, 0, 1000, 10, 10, 10);
    ui.scale1 = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, ui.scale_adj1);
    gtk_scale_set_draw_value(GTK_SCALE(ui.scale1), FALSE);
    gtk_widget_set_has_tooltip(ui.scale1, TRUE);
    gtk_box_pack_start(GTK_BOX(box), ui.scale1, FALSE, FALSE, 0);
    // Connected after the adjustment has its value, so the starting 500 does not call
    // slider_changed.
    g_signal_connect(ui.scale1, "value-changed", G_CALLBACK(slider_changed), NULL);
    g_signal_connect(ui.scale1, "query-tooltip", G_CALLBACK(slider_tooltip), NULL);
    g_signal_connect(ui.scale1, "enter-notify-event", G_CALLBACK(slider_entered), NULL);

    ui.Area1 = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(box), ui.Area1);
    // Also a minimum, and larger than the window's 600 by 650: the window becomes at least 750
    // wide, and higher than 750 by the rows above the plot.
    gtk_widget_set_size_request(ui.Area1, 750, 750);
    gtk_widget_set_vexpand(ui.Area1, TRUE);    // the plot follows the window's size
    g_signal_connect(ui.Area1, "draw", G_CALLBACK(on_draw), NULL);
}
