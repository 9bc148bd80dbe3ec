// The second start-up reference: a plain GTK 3 program that paints the
// control window's first frame with the same widgets, packed the same way:
// seven selectors with their rows (class, response, circuit, resistors, stage
// order, first-order stage, capacitors), nine entries with their captions
// (sampling frequency, ripple and bandwidth hidden after the window is sized,
// the stop-band attenuation never shown), the Op-amp button, two collapsed
// expanders with nothing in them yet, the Open/Save row and the four command
// buttons, each with a tooltip where the control window sets one. The two
// windows only a command shows (a slider over a drawing area; an image) are
// built and realised after that first paint, at low priority, as the control
// window does. No engine is behind any of it, and no tuning of the toolkit.
#include <gtk/gtk.h>

#include <initializer_list>

namespace {

// Stand-ins of the control window's tooltips, of their lengths.
constexpr const char *short_tip = "A tooltip of one line, of about the length the controls' own have";
constexpr const char *long_tip =
    "A longer tooltip, as the response, circuit and entry tips are: several clauses of plain text that "
    "the tooltip window wraps, none of it shown before the pointer rests on the widget";

GtkWidget *column = nullptr;

GtkWidget *caption(const char *text, gboolean expand, guint padding) {
    GtkWidget *label = gtk_label_new(text);
    gtk_box_pack_start(GTK_BOX(column), label, expand, FALSE, padding);
    return label;
}

void selector(const char *text, std::initializer_list<const char *> rows, const char *tip = short_tip) {
    caption(text, FALSE, 1);
    GtkWidget *combo = gtk_combo_box_text_new();
    gtk_widget_set_tooltip_text(combo, tip);
    for (const char *row : rows) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), row);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    gtk_container_add(GTK_CONTAINER(column), combo);
}

GtkWidget *entry(const char *initial, const char *tip = long_tip) {
    GtkWidget *e = gtk_entry_new();
    gtk_widget_set_tooltip_text(e, tip);
    gtk_entry_set_text(GTK_ENTRY(e), initial);
    gtk_box_pack_start(GTK_BOX(column), e, TRUE, FALSE, 0);
    return e;
}

GtkWidget *expander(const char *label) {
    GtkWidget *e = gtk_expander_new(label);
    gtk_box_pack_start(GTK_BOX(column), e, FALSE, FALSE, 0);
    return e;
}

void build_hidden_windows() {
    GtkWidget *graphics = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_size_request(graphics, 600, 650);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(graphics), box);
    GtkWidget *scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, gtk_adjustment_new(500, 0, 1000, 10, 10, 10));
    gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
    gtk_box_pack_start(GTK_BOX(box), scale, FALSE, FALSE, 0);
    GtkWidget *area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 750, 750);
    gtk_container_add(GTK_CONTAINER(box), area);
    gtk_widget_show_all(box);
    gtk_widget_realize(graphics);

    GtkWidget *realisation = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_size_request(realisation, 600, 650);
    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_container_add(GTK_CONTAINER(realisation), row);
    gtk_container_add(GTK_CONTAINER(row), gtk_image_new());
    gtk_widget_show_all(row);
    gtk_widget_realize(realisation);
}

gboolean build_hidden_windows_when_idle(gpointer) {
    build_hidden_windows();
    return G_SOURCE_REMOVE;
}

void painted(GdkFrameClock *clock, gpointer) {
    g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(painted), NULL);
    g_idle_add_full(G_PRIORITY_LOW, build_hidden_windows_when_idle, NULL, NULL);
}

}  // namespace

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 400);
    gtk_window_set_title(GTK_WINDOW(window), "same widgets");
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_window_move(GTK_WINDOW(window), 100, 100);

    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkWidget *columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    gtk_box_pack_start(GTK_BOX(box), columns, TRUE, TRUE, 0);
    GtkWidget *left = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1), *right = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), left, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(columns), right, TRUE, TRUE, 0);
    column = left;

    selector("Class", {"Low-pass", "High-pass", "Band-pass", "Band-stop"});
    selector("Response", {"Bessel", "Butterworth", "Chebyshev", "Inverse Chebyshev", "Elliptic"}, long_tip);
    selector("Circuit", {"Sallen and Key", "Rauch", "Discrete", "State variable"}, long_tip);
    selector("Resistors", {"Exact", "E96", "E48", "E24", "E12"});

    caption("Freq", TRUE, 0);
    entry("1.0");
    GtkWidget *sampling_caption = caption("Sampling Freq", TRUE, 0);
    GtkWidget *sampling = entry("100", short_tip);
    caption("Prototype order", TRUE, 0);
    entry("3");
    GtkWidget *ripple_caption = caption("Ripple (dB)", TRUE, 0);
    GtkWidget *ripple = entry("0.99", short_tip);
    GtkWidget *stopband_caption = caption("Stopband attenuation (dB)", TRUE, 0);
    GtkWidget *stopband = entry("40");
    for (GtkWidget *w : {stopband_caption, stopband}) gtk_widget_set_no_show_all(w, TRUE);
    GtkWidget *bandwidth_caption = caption("Bandwidth", TRUE, 0);
    GtkWidget *bandwidth = entry("1.0");

    caption("Op-amp GBW (Hz)", TRUE, 0);
    entry("");
    GtkWidget *opamp = gtk_button_new_with_label("Op-amp\u2026");
    gtk_widget_set_tooltip_text(opamp, long_tip);
    gtk_box_pack_start(GTK_BOX(column), opamp, TRUE, FALSE, 0);
    selector("Stage order", {"As designed", "For headroom"}, long_tip);
    selector("First-order stage", {"Passive RC", "Buffered"}, long_tip);
    selector("Capacitors", {"E6", "E12", "E24"});
    caption("Resistor level", TRUE, 0);
    entry("");
    caption("Gain (dB)", TRUE, 0);
    entry("");

    gtk_widget_set_tooltip_text(expander("Tolerances"), long_tip);
    expander("Specification");

    for (const char *label : {"s-plane", "Time", "Freq", "Synth"}) {
        GtkWidget *button = gtk_button_new_with_label(label);
        gtk_widget_set_tooltip_text(button, short_tip);
        gtk_box_pack_start(GTK_BOX(right), button, TRUE, FALSE, 20);
    }
    GtkAccelGroup *keys = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window), keys);
    GtkWidget *files = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    gtk_box_pack_end(GTK_BOX(left), files, FALSE, FALSE, 0);
    for (const char *label : {"Open\u2026", "Save\u2026"}) {
        GtkWidget *button = gtk_button_new_with_label(label);
        gtk_box_pack_start(GTK_BOX(files), button, TRUE, TRUE, 0);
        gtk_widget_add_accelerator(button, "clicked", keys, label[0] == 'O' ? GDK_KEY_o : GDK_KEY_s,
                                   GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    }
    g_object_unref(keys);

    gtk_widget_show_all(window);
    for (GtkWidget *w : {bandwidth_caption, bandwidth, ripple_caption, ripple, sampling_caption, sampling})
        gtk_widget_hide(w);
    g_signal_connect(gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(painted), NULL);
    gtk_main();
    return 0;
}
