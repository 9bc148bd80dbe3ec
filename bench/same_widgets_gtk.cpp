// The second start-up reference: a plain GTK 3 program with the control
// window's widgets (three selectors, five entries and their captions, four
// buttons) and the two windows it creates but does not show (a slider over a
// drawing area; an image), with no engine behind them.
#include <gtk/gtk.h>

#include <initializer_list>

namespace {

// With expand set, the caption takes a share of the column's spare height, but fill is off, so the
// label keeps its natural size in the middle of that share. Padding is added in pixels on both
// sides along the box.
void caption(GtkWidget *box, const char *text, gboolean expand, guint padding) {
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new(text), expand, FALSE, padding);
}

// A new combo box has nothing selected, so the first text is made active. gtk_container_add on a
// box packs without expanding, so a selector takes no share of the spare height, unlike an entry.
void selector(GtkWidget *box, const char *a, const char *b, const char *c) {
    GtkWidget *combo = gtk_combo_box_text_new();
    for (const char *text : {a, b, c}) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), text);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    gtk_container_add(GTK_CONTAINER(box), combo);
}

// The box owns the widget; the pointer is returned so that main can hide some of the entries
// again.
GtkWidget *entry(GtkWidget *box, const char *initial) {
    GtkWidget *e = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(e), initial);
    gtk_box_pack_start(GTK_BOX(box), e, TRUE, FALSE, 0);
    return e;
}

// Showing the inner box and not the top-level marks the contents visible while the window stays
// off the screen; realising then creates the window's GDK resources without mapping it. GTK keeps
// its own reference to each top-level, so both live on although main drops the returned pointer.
GtkWidget *hidden_windows_and_contents() {
    GtkWidget *graphics = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_size_request(graphics, 600, 650);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(graphics), box);
    // A range stops at its upper bound less the page size, so this slider starts at 500 and runs
    // from 0 to 990, not 1000.
    GtkWidget *scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, gtk_adjustment_new(500, 0, 1000, 10, 10, 10));
    gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
    gtk_box_pack_start(GTK_BOX(box), scale, FALSE, FALSE, 0);
    GtkWidget *area = gtk_drawing_area_new();
    // This minimum is larger than the window's own 600 x 650, so the contents decide how small the
    // window can be.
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
    return graphics;
}

}  // namespace

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 400);
    gtk_window_set_title(GTK_WINDOW(window), "same widgets");
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    hidden_windows_and_contents();

    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkWidget *columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    gtk_box_pack_start(GTK_BOX(box), columns, TRUE, TRUE, 0);
    GtkWidget *left = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1), *right = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), left, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(columns), right, TRUE, TRUE, 0);
    caption(left, "Class", FALSE, 1);
    selector(left, "Low-pass", "High-pass", "Band-pass");
    caption(left, "Response", FALSE, 1);
    selector(left, "Bessel", "Butterworth", "Chebyshev");
    caption(left, "Circuit", FALSE, 1);
    selector(left, "Sallen and Key", "Rauch", "Discrete");
    caption(left, "Freq", TRUE, 0);
    entry(left, "1.0");
    caption(left, "Sampling Freq", TRUE, 0);
    GtkWidget *sampling = entry(left, "100");
    caption(left, "Prototype order", TRUE, 0);
    entry(left, "3");
    caption(left, "Ripple (dB)", TRUE, 0);
    GtkWidget *ripple = entry(left, "0.99");
    caption(left, "Bandwidth", TRUE, 0);
    GtkWidget *bandwidth = entry(left, "1.0");
    for (const char *label : {"s-plane", "Time", "Freq", "Synth"})
        gtk_box_pack_start(GTK_BOX(right), gtk_button_new_with_label(label), TRUE, FALSE, 20);

    gtk_widget_show_all(window);
    // Hiding has to follow gtk_widget_show_all, which would make these entries visible again.
    // Their captions stay shown.
    for (GtkWidget *w : {sampling, ripple, bandwidth}) gtk_widget_hide(w);
    gtk_main();
    return 0;
}
