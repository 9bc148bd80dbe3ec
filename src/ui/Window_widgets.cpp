#include "ui/Window_widgets.h"

ui_widgets &window_widgets() {
    static ui_widgets widgets{};
    return widgets;
}

std::string active_text(GtkWidget *selector) {
    gchar *text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(selector));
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
