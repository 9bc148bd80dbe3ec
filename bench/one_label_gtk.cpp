// The third start-up and memory reference: the empty window of minimal_gtk
// with one label in it, so that the cost of text (the font configuration,
// Pango's first layout) is in the reference too.
#include <gtk/gtk.h>

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "one label");
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 400);
    gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Cut-off frequency (Hz)"));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
