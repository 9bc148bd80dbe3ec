// The "Op-amp…" dialog through the real widgets: a preset fills its entries
// and the GBW entry, OK takes them into the next design, a refused entry
// keeps the dialog open and the previous figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace {

template <typename T>
T *find_widget(GtkWidget *w, bool (*match)(GtkWidget *)) {
    if (match(w)) return reinterpret_cast<T *>(w);
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GList *children = gtk_container_get_children(GTK_CONTAINER(w));
    T *found = nullptr;
    for (GList *l = children; l != nullptr && found == nullptr; l = l->next) found = find_widget<T>(GTK_WIDGET(l->data), match);
    g_list_free(children);
    return found;
}

bool is_opamp_button(GtkWidget *w) {
    return GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) != nullptr &&
           std::string(gtk_button_get_label(GTK_BUTTON(w))) == "Op-amp\u2026";
}
bool is_combo(GtkWidget *w) { return GTK_IS_COMBO_BOX(w) != 0; }

GtkWidget *open_dialog() {
    GtkWidget *button = find_widget<GtkWidget>(ui.window1, is_opamp_button);
    EXPECT_NE(button, nullptr);
    if (button == nullptr) return nullptr;
    gtk_button_clicked(GTK_BUTTON(button));
    pump();
    GList *windows = gtk_window_list_toplevels();
    GtkWidget *dialog = nullptr;
    for (GList *l = windows; l != nullptr; l = l->next)
        if (GTK_IS_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)) &&
            std::string(gtk_window_get_title(GTK_WINDOW(l->data)) ?: "") == "Op-amp")
            dialog = GTK_WIDGET(l->data);
    g_list_free(windows);
    return dialog;
}

// The dialog's entries in their order, with the label before each.
std::vector<GtkEntry *> entries_of(GtkWidget *dialog) {
    std::vector<GtkEntry *> entries;
    GtkWidget *grid = find_widget<GtkWidget>(dialog, [](GtkWidget *w) -> bool { return GTK_IS_GRID(w); });
    for (int row = 1;; row++) {
        GtkWidget *e = gtk_grid_get_child_at(GTK_GRID(grid), 1, row);
        if (e == nullptr || !GTK_IS_ENTRY(e)) break;
        entries.push_back(GTK_ENTRY(e));
    }
    return entries;
}

std::vector<std::string> labels(GtkWidget *w) {
    std::vector<std::string> out;
    if (GTK_IS_LABEL(w)) out.push_back(gtk_label_get_text(GTK_LABEL(w)));
    if (GTK_IS_CONTAINER(w)) {
        GList *children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList *l = children; l != nullptr; l = l->next)
            for (const std::string &t : labels(GTK_WIDGET(l->data))) out.push_back(t);
        g_list_free(children);
    }
    return out;
}

bool any_starts(const std::vector<std::string> &texts, const std::string &start) {
    for (const std::string &t : texts)
        if (t.rfind(start, 0) == 0) return true;
    return false;
}

void choose(GtkWidget *dialog, int preset, gint response) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(find_widget<GtkWidget>(dialog, is_combo)), preset);
    gtk_dialog_response(GTK_DIALOG(dialog), response);
    pump();
}

TEST(OpampDialog, PresetOkAndRefusal) {
    set_controls(lowpass_1k());
    GtkWidget *dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    // Low noise: its typical figures, and the GBW entry's.
    gtk_combo_box_set_active(GTK_COMBO_BOX(find_widget<GtkWidget>(dialog, is_combo)), 2);
    std::vector<GtkEntry *> e = entries_of(dialog);
    ASSERT_EQ(e.size(), 12u);
    EXPECT_STREQ(gtk_entry_get_text(e[1]), "3");   // en, nV/sqrt(Hz)
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(ui.Gbw)), "10e6");
    // A refused entry keeps the dialog open and says which.
    gtk_entry_set_text(e[9], "-1");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    pump();
    EXPECT_TRUE(gtk_widget_get_visible(dialog));
    EXPECT_TRUE(any_starts(labels(dialog), "Not taken: Swing below each rail (V): \"-1\""));
    gtk_entry_set_text(e[9], "1");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    pump();
    // Taken: Synth shows the noise table with the dynamic range.
    testing::internal::CaptureStdout();
    gtk_button_clicked(GTK_BUTTON(ui.s_button));
    pump();
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> texts = labels(ui.as_built);
    EXPECT_TRUE(any_starts(texts, "Output noise ")) << texts.size();
    EXPECT_TRUE(any_starts(texts, "Dynamic range"));
    // Back to the ideal op-amp, which the other tests expect.
    dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(gtk_entry_get_text(entries_of(dialog)[1]), "3");  // it opens with what was taken
    choose(dialog, 0, GTK_RESPONSE_OK);
    set_controls(lowpass_1k());
    testing::internal::CaptureStdout();
    gtk_button_clicked(GTK_BUTTON(ui.s_button));
    pump();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(any_starts(labels(ui.as_built), "Output noise "));
}

}  // namespace
