// The program with its windows: the command buttons' dispatch and the order
// in which the windows are built.
#include <cassert>
#include <iostream>

#include "cli/Design_command.h"
#include "cli/Start_up.h"
#include "engine/Calcs.h"
#include "io/Command_scope.h"
#include "ui/Control_window.h"
#include "ui/Dialogs.h"
#include "ui/tarnwick.h"
#include "ui/Graphics_window.h"
#include "ui/Monte_carlo_run.h"
#include "ui/Realisation_window.h"
#include "ui/Toolkit_tuning.h"
#include "ui/Window_widgets.h"
#include "cli/Log_view_responses.h"

namespace {

ui_widgets &ui = window_widgets();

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

// What showing a window with all its children and hiding it again leaves
// (the window created and hidden, its children shown), without mapping and
// unmapping it on the screen, which only costs start-up time.
void show_contents(GtkWidget *window) {
    gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(window)));
    gtk_widget_realize(window);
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

void command_clicked(GtkWidget *, gpointer data) {
    const command &c = *static_cast<const command *>(data);
    cancel_monte_carlo();
    command_outcome out = design_command(filter, c.dstring, read_widgets());
    drop_stale_views(ui.views, out);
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
    if (c.shows != view::none) warning += show_view(chosen_view(c.shows));
    else ui.shown = view::none;
    show_file_warning(warning);
    if (c.shows == view::none) show_realisation(out.picture, out.digital_notes);
    else show_plot_window(c.title, c.width, c.height);
    gtk_adjustment_set_value(ui.scale_adj1, 0.0);
    gtk_widget_queue_draw(ui.window2);
}

GtkWidget *command_button(const char *label, const command &c, const char *tip) {
    return add_command_button(label, tip, G_CALLBACK(command_clicked), const_cast<command *>(&c));
}

// The Monte Carlo run presses "Synth" first.
bool synthesise_for_monte_carlo() {
    gtk_button_clicked(GTK_BUTTON(ui.s_button));
    return filter.built_count > 0;
}

}  // namespace

const ui_widgets &ui_for_tests() { return window_widgets(); }

void build_ui() {
    ui.Dstring = "";
    ui.shown = view::none;
    spare_the_icon_theme();
    build_control_window({synthesise_for_monte_carlo, show_spread});
    ui.sp_button = command_button("s-plane", splane_command, "Design, and show the poles with each stage's T and q");
    ui.t_button = command_button("Time", time_command, "Design, and show the step response");
    ui.f_button = command_button("Freq", freq_command, "Design, and show the frequency response");
    ui.s_button = command_button("Synth", synth_command, "Design, and compute the circuit: its components, "
                                                         "its report and its diagram");
    add_design_file_buttons();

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
    {
        command_scope start(&std::cout);
        print_banner();
    }
    if (!start_toolkit(&argc, &argv)) return 1;
    {
        command_scope start(&std::cout);
        ui.command_warning = start_trace_log();
    }
    build_ui();
    if (initial != nullptr) show_design(*initial);
    if (!ui.command_warning.empty()) show_file_warning(ui.command_warning, log_not_started);
    gtk_main();
    return 0;
}
