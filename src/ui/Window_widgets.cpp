/*
 * Holds the interface's shared widget table and the helpers for text selectors, table cells and
 * expanders that build their contents late. An expander carries its builder as object data;
 * opening it, or a direct call to build_contents, runs that builder and adds the result as its
 * child.
 */
#include "ui/Window_widgets.h"

ui_widgets &window_widgets() {
    // Created at the first call, so a static initialiser in another file can safely bind a
    // reference to it; its pointers start null.
    static ui_widgets widgets{};
    return widgets;
}

std::string active_text(GtkWidget *selector) {
    gchar *text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(selector));
    // With no active entry GTK returns null, which becomes an empty string.
    std::string s = text != nullptr ? text : "";
    g_free(text);
    return s;
}

// A selector changed this way hides the plot and the realisation as a
// user's choice does.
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

namespace {

constexpr const char *contents_key = "tarnwick-contents";

void expanded_changed(GObject *expander, GParamSpec *, gpointer) {
    // The signal comes on closing too, when there is nothing to build.
    if (gtk_expander_get_expanded(GTK_EXPANDER(expander))) build_contents(GTK_WIDGET(expander));
}

}  // namespace

GtkWidget *lazy_expander(const char *label, GtkWidget *(*contents)()) {
    GtkWidget *expander = gtk_expander_new(label);
    g_object_set_data(G_OBJECT(expander), contents_key, reinterpret_cast<gpointer>(contents));
    g_signal_connect(expander, "notify::expanded", G_CALLBACK(expanded_changed), NULL);
    return expander;
}

void build_contents(GtkWidget *expander) {
    // The child itself marks the contents as built, so repeated calls do nothing.
    if (gtk_bin_get_child(GTK_BIN(expander)) != nullptr) return;
    auto contents = reinterpret_cast<GtkWidget *(*)()>(g_object_get_data(G_OBJECT(expander), contents_key));
    GtkWidget *child = contents();
    gtk_container_add(GTK_CONTAINER(expander), child);
    // A show_all on the window before this point could not reach the new child.
    gtk_widget_show_all(child);
}

GtkWidget *text_cell(const std::string &text, const char *markup_format) {
    GtkWidget *label = gtk_label_new(nullptr);
    if (markup_format != nullptr) {
        // Escaping keeps a "<" or "&" in the text from being parsed as markup.
        gchar *markup = g_markup_printf_escaped(markup_format, text.c_str());
        gtk_label_set_markup(GTK_LABEL(label), markup);
        g_free(markup);
    } else {
        gtk_label_set_text(GTK_LABEL(label), text.c_str());
    }
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    return label;
}
