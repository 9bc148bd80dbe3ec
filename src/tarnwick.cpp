/*
 * Runs the program's GTK windows: one with the design's settings and command buttons, one for
 * plots and one for the circuit picture. The handlers share two globals, the widget record `ui`
 * and the design `filter`. A button click reads the widgets, runs the design command on `filter`
 * and, unless it is refused, notes the view in `ui` and queues a redraw; on_draw then paints that
 * view from `filter`. Start-up must keep its order, toolkit before widgets and all windows before
 * the main loop, because the handlers use the widgets of every window without testing for null.
 */
#include <cassert>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "Calcs.h"
#include "Design_command.h"
#include "Drawing.h"
#include "Trace_log.h"

namespace {

// Value-initialised, so the dialog pointers start as null, which show_message and close_message
// take to mean that no dialog is open.
ui_widgets ui{};

// What each command button runs and shows. The data strings are the ones the
// design command is given; a plot sets the graphics window's title and size.
struct command {
    const char *dstring;
    // view::none marks a command that ends in a circuit picture instead of a plot.
    view shows;
    const char *title;
    int width, height;    // the graphics window's size request
};

// Each button keeps the address of its command as signal data, so these objects must live as long
// as the widgets do.
const command splane_command{"S-p\n", view::poles, "S-plane", 400, 750};
const command time_command{"T-d\n", view::step, "Step response", 750, 750};
const command freq_command{"F-d\n", view::bode, "Bode diagram", 750, 750};
// The null title never reaches show_plot_window, because callback::clicked sends view::none to
// show_realisation.
const command synth_command{"Syn\n", view::none, nullptr, 0, 0};

constexpr const char *banner = "'tarnwick' version \n2.2\nWritten by the tarnwick developers.\n\n";
// Used as a printf format with the display's name as its one argument, so it must keep exactly one
// %s.
constexpr const char *no_display_named = "tarnwick: cannot open display '%s'\n";
constexpr const char *no_display_set = "tarnwick: cannot open display (DISPLAY is not set)\n";
constexpr const char *files_not_written = "The design went ahead, but these files could not be written:";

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

// A string shorter than the prefix simply compares unequal; position 0 is valid even for an empty
// one.
bool starts_with(const std::string &s, const char *prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// A string of blanks ends up empty: the first erase is given npos and removes everything, then
// npos + 1 wraps to 0 and the second erases from the start of an empty string.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \n"));
    s.erase(s.find_last_not_of(" \n") + 1);
    return s;
}

// ---------------------------------------------------------------- graphics window

plot_size area_size() {
    // The GDK window exists only once the widget is realised, which holds inside a draw handler.
    // With NDEBUG the assert vanishes and the cast to void keeps the variable from counting as
    // unused.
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
    // The pole plot has no cursor, so the slider is hidden for it.
    set_shown(ui.scale1, ui.shown != view::poles);
    // Nothing is measured or painted until a plot command has succeeded; TRUE tells GTK that the
    // drawing is dealt with.
    if (ui.shown == view::none) return TRUE;
    plot_size area = area_size();
    // Must come before paint, which reads the response from the record and does not compute it.
    if (ui.shown == view::step) filter.step_calc();
    paint(ui.shown, cr, area, filter, ui.slider_position);
    return TRUE;
}

// Keeps the value in `ui`, from which on_draw hands it to the painters as the cursor position.
gdouble slider_changed(GtkAdjustment *) {
    ui.slider_position = gtk_adjustment_get_value(ui.scale_adj1);
    gtk_widget_queue_draw(ui.Area1);   // the slider redraws itself
    return ui.slider_position;
}

void build_graphics_window() {
    ui.window2 = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(ui.window2 != NULL);
    // Closing this window ends the main loop and with it the program, as closing the control
    // window does.
    g_signal_connect(ui.window2, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_window_set_position(GTK_WINDOW(ui.window2), GTK_WIN_POS_CENTER);
    gtk_widget_set_size_request(ui.window2, 600, 650);
    gtk_window_set_title(GTK_WINDOW(ui.window2), "tarnwick graphics");

    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(ui.window2), box);

    // A slider stops at its upper limit less the page size: 1000 - 10 = 990, the top of the
    // cursor's range.
    ui.scale_adj1 = gtk_adjustment_new(500, 0, 1000, 10, 10, 10);
    ui.scale1 = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, ui.scale_adj1);
    gtk_scale_set_draw_value(GTK_SCALE(ui.scale1), FALSE);
    gtk_box_pack_start(GTK_BOX(box), ui.scale1, FALSE, FALSE, 0);
    g_signal_connect(ui.scale1, "value-changed", G_CALLBACK(slider_changed), NULL);

    ui.Area1 = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(box), ui.Area1);
    gtk_widget_set_size_request(ui.Area1, 750, 750);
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
    // The window manager is asked to leave out the close button: the window is hidden and shown
    // again between commands, and its pointer in `ui` must stay valid.
    gtk_window_set_deletable(GTK_WINDOW(ui.cct_diagram), FALSE);
}

// ---------------------------------------------------------------- control window

std::string active_text(GtkWidget *selector) {
    // GTK returns a newly allocated string, or null when no row is active. It is copied and freed
    // here, and null becomes an empty string.
    gchar *text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(selector));
    std::string s = text != nullptr ? text : "";
    g_free(text);
    return s;
}

// The entry owns the text it returns, so the copy into a string is what lets the caller keep it.
std::string entry_text(GtkWidget *entry) { return gtk_entry_get_text(GTK_ENTRY(entry)); }

// Takes the texts just as they stand, hidden entries included; nothing is parsed or checked here.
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
    return c;
}

// Runs when a dialog is destroyed, by whatever route, and clears the pointer that held it so that
// the next message builds a new dialog.
void forget_dialog(GtkWidget *, gpointer slot) { *static_cast<GtkWidget **>(slot) = nullptr; }

// A message on the control window that does not block the main loop, one of
// each kind at a time: a new message replaces the text of the open one.
void show_message(GtkWidget *&dialog, const std::string &text, const std::string &details) {
    if (dialog == nullptr) {
        // The message goes in through "%s", so a percent sign in it is printed and not taken as a
        // format.
        dialog = gtk_message_dialog_new(GTK_WINDOW(ui.window1), GTK_DIALOG_DESTROY_WITH_PARENT,
                                        GTK_MESSAGE_WARNING, GTK_BUTTONS_CLOSE, "%s", text.c_str());
        // Any answer, the Close button's or the window frame's, destroys the dialog. The destroy
        // handler keeps the address of `dialog`, so callers must pass a variable that outlives it,
        // such as a member of `ui`.
        g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), NULL);
        g_signal_connect(dialog, "destroy", G_CALLBACK(forget_dialog), &dialog);
    } else {
        g_object_set(dialog, "text", text.c_str(), NULL);
    }
    // Set for a new and for a reused dialog; null takes away the details left by an earlier
    // message.
    g_object_set(dialog, "secondary-text", details.empty() ? nullptr : details.c_str(), NULL);
    gtk_window_present(GTK_WINDOW(dialog));
}

// Taking the pointer by value is enough: destroying the dialog runs forget_dialog, which clears
// the caller's own variable.
void close_message(GtkWidget *dialog) {
    if (dialog != nullptr) gtk_widget_destroy(dialog);
}

// The same words as on standard output, for a user who started the program
// from a desktop.
void show_refusal(const std::string &message) { show_message(ui.refusal_dialog, trimmed(message), ""); }

// A warning describes the files of the command that gave it: the next
// command that writes them all takes it away.
void show_file_warning(const std::string &warning) {
    if (warning.empty()) close_message(ui.warning_dialog);
    else show_message(ui.warning_dialog, files_not_written, trimmed(warning));
}

// The plot window gives way to the picture; the next plot command shows it again.
void show_realisation(const std::string &picture) {
    set_shown(ui.window2, false);
    gtk_image_set_from_file(GTK_IMAGE(ui.image), picture.c_str());
    set_shown(ui.image, true);
    set_shown(ui.cct_diagram, true);
}

// Needs a command with a title, as strcmp takes no null. The window's current title is never null
// here, since build_graphics_window sets one.
void show_plot_window(const command &c) {
    GtkWindow *window = GTK_WINDOW(ui.window2);
    if (std::strcmp(gtk_window_get_title(window), c.title) != 0) gtk_window_set_title(window, c.title);
    gtk_widget_set_size_request(ui.window2, c.width, c.height);
    set_shown(ui.window2, true);
}

struct callback {
    static void clicked(GtkWidget *, gpointer data) {
        const command &c = *static_cast<const command *>(data);
        // The design runs before anything on the screen changes. A refusal returns at once, so the
        // shown view, the slider and an open file warning stay as they were.
        command_outcome out = design_command(filter, c.dstring, read_widgets());
        if (!out.refusal.empty()) {
            show_refusal(out.refusal);
            return;
        }
        ui.Dstring = c.dstring;
        ui.shown = c.shows;
        show_file_warning(out.warning);
        set_shown(ui.LabelS, filter.cclass == ZDomain);
        // Brings back the drawing area, which combo_changed hides.
        set_shown(ui.Area1, true);
        if (c.shows == view::none) show_realisation(out.picture);
        else show_plot_window(c);
        // Moving the slider emits value-changed, so slider_changed sets the cursor to 0 as well. A
        // slider already at 0 emits nothing, and the redraw queued next covers that case.
        gtk_adjustment_set_value(ui.scale_adj1, 0.0);
        gtk_widget_queue_draw(ui.window2);
    }
};

// Tells the choices apart by their first letter, which works because it is unique where it is
// tested: only Discrete starts with D among the circuits, Band-pass with B among the classes and
// Chebyshev with C among the responses. A new choice must not share one of these letters by
// chance.
gboolean combo_changed(GtkComboBox *, gpointer) {
    bool discrete = starts_with(active_text(ui.Circuit), "D");
    set_shown(ui.LabelS, discrete);
    set_shown(ui.SamplingFreq, discrete);
    bool bandpass = starts_with(active_text(ui.Type), "B");
    set_shown(ui.LabelB, bandpass);
    set_shown(ui.Bandwidth, bandpass);
    bool chebyshev = starts_with(active_text(ui.Type2), "C");
    set_shown(ui.LabelR, chebyshev);
    set_shown(ui.Ripple, chebyshev);
    // The plot and the circuit belong to the choices before the change, so both disappear until
    // the next command.
    set_shown(ui.Area1, false);
    set_shown(ui.cct_diagram, false);
    gtk_widget_queue_draw(ui.window1);
    return TRUE;
}

// Appends to the left column, so the order of calls is the order on screen. The label is returned
// for the captions that are hidden together with their entries.
GtkWidget *caption(const char *text, gboolean expand, guint padding) {
    GtkWidget *label = gtk_label_new(text);
    gtk_box_pack_start(GTK_BOX(ui.vbox1), label, expand, FALSE, padding);
    return label;
}

GtkWidget *selector(const char *const texts[3]) {
    GtkWidget *combo = gtk_combo_box_text_new();
    for (int i = 0; i < 3; i++) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), texts[i]);
    // The first row is chosen before the handler is connected. Otherwise combo_changed would run
    // while the window is still being filled and use widgets that do not exist yet.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    gtk_container_add(GTK_CONTAINER(ui.vbox1), combo);
    g_signal_connect(combo, "changed", G_CALLBACK(combo_changed), NULL);
    return combo;
}

// The entries are read only by the design command.
GtkWidget *entry(const char *initial) {
    GtkWidget *e = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(e), initial);
    gtk_box_pack_start(GTK_BOX(ui.vbox1), e, TRUE, FALSE, 0);
    return e;
}

// Every widget that read_widgets or combo_changed uses in the left column is created here. The
// captions kept in `ui` are those that come and go with a choice.
void fill_parameters() {
    static const char *const classes[3] = {"Low-pass", "High-pass", "Band-pass"};
    static const char *const responses[3] = {"Bessel", "Butterworth", "Chebyshev"};
    static const char *const circuits[3] = {"Sallen and Key", "Rauch", "Discrete"};
    caption("Class", FALSE, 1);
    ui.Type = selector(classes);
    caption("Response", FALSE, 1);
    ui.Type2 = selector(responses);
    caption("Circuit", FALSE, 1);
    ui.Circuit = selector(circuits);
    caption("Freq", TRUE, 0);
    ui.Freq = entry("1.0");
    ui.LabelS = caption("Sampling Freq", TRUE, 0);
    ui.SamplingFreq = entry("100");
    caption("Prototype order", TRUE, 0);
    ui.Order = entry("3");
    ui.LabelR = caption("Ripple (dB)", TRUE, 0);
    ui.Ripple = entry("0.99");
    ui.LabelB = caption("Bandwidth", TRUE, 0);
    ui.Bandwidth = entry("1.0");
}

GtkWidget *command_button(const char *label, const command &c) {
    GtkWidget *button = gtk_button_new_with_label(label);
    gtk_box_pack_start(GTK_BOX(ui.vbox2), button, TRUE, FALSE, 20);
    // The cast only fits GTK's untyped data pointer; the handler turns it back into a pointer to
    // const.
    g_signal_connect(button, "clicked", G_CALLBACK(callback::clicked), const_cast<command *>(&c));
    return button;
}

void fill_control_window() {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(ui.window1), box);
    GtkWidget *columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    gtk_box_pack_start(GTK_BOX(box), columns, TRUE, TRUE, 0);
    // Both columns must exist before fill_parameters and command_button pack their widgets into
    // them.
    ui.vbox1 = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), ui.vbox1, TRUE, TRUE, 0);
    ui.vbox2 = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), ui.vbox2, TRUE, TRUE, 0);

    fill_parameters();
    ui.sp_button = command_button("s-plane", splane_command);
    ui.t_button = command_button("Time", time_command);
    ui.f_button = command_button("Freq", freq_command);
    ui.s_button = command_button("Synth", synth_command);
}

}  // namespace

const ui_widgets &ui_for_tests() { return ui; }

void build_ui() {
    ui.Dstring = "";
    ui.shown = view::none;
    ui.window1 = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(ui.window1 != NULL);
    gtk_window_set_default_size(GTK_WINDOW(ui.window1), 300, 400);
    gtk_window_set_title(GTK_WINDOW(ui.window1), "tarnwick controls");
    g_signal_connect(ui.window1, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    build_graphics_window();
    build_realisation_window();
    gtk_window_move(GTK_WINDOW(ui.window1), 100, 100);
    fill_control_window();

    gtk_widget_show_all(ui.window1);
    // Showing the whole window has just shown these too. They are hidden because the first
    // choices, Low-pass, Bessel and Sallen and Key, use none of them; combo_changed runs only on a
    // later change.
    for (GtkWidget *w : {ui.LabelB, ui.Bandwidth, ui.LabelR, ui.Ripple, ui.LabelS, ui.SamplingFreq})
        gtk_widget_hide(w);
    // The other two windows are prepared but stay off the screen until a command needs one.
    show_contents(ui.window2);
    show_contents(ui.cct_diagram);
}

// ---------------------------------------------------------------- start-up

void print_banner() { std::cout << banner << std::flush; }

bool start_toolkit(int *argc, char ***argv) {
    // Everything is drawn with cairo: without this GDK's choice of visual
    // loads OpenGL and its software renderer, most of start-up and memory.
    // A user's own setting stands.
    g_setenv("GDK_GL", "disable", FALSE);
    // Unlike gtk_init, this returns when no display opens, which leaves room for a message of the
    // program's own and an exit status.
    if (!gtk_init_check(argc, argv)) {
        const char *name = gdk_get_display_arg_name();
        // A display named on the command line comes first, then the environment. An empty name
        // counts as none, so the message never quotes an empty display.
        if (name == nullptr || *name == '\0') name = g_getenv("DISPLAY");
        if (name == nullptr || *name == '\0') std::fputs(no_display_set, stderr);
        else std::fprintf(stderr, no_display_named, name);
        return false;
    }
    // gtk_init took the user's locale; entries, files and plots read and
    // write numbers with a decimal point whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    return true;
}

int tarnwick_main(int argc, char **argv) {
    print_banner();
    // GTK removes the options it recognises from the argument list, hence the addresses. The
    // banner is already out by then and appears even when no display can be opened.
    if (!start_toolkit(&argc, &argv)) return 1;
    start_trace_log();
    build_ui();
    // Returns when either the control or the graphics window is destroyed, as both are connected
    // to gtk_main_quit.
    gtk_main();
    return 0;
}
