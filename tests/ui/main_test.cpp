/*
 * Runs the interface tests inside the test process, on the real GTK widgets. The main function
 * enters a scratch directory, starts the toolkit, builds the windows once and records what is
 * visible before a test can change it. Tests then share those widgets through ui, fill them in
 * with set_controls and click with press, which runs the main loop through pump until it settles.
 * State left by one test is therefore still there for the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support.h"

// Each dispatched event restarts the quiet period, so with quiet_ms at 50 an event at 40 ms moves
// the earliest return to 90 ms.
void pump(int quiet_ms) {
    const gint64 give_up = g_get_monotonic_time() + 3 * G_USEC_PER_SEC;   // a redraw loop never goes quiet
    gint64 quiet_until = g_get_monotonic_time() + quiet_ms * 1000;
    while (g_get_monotonic_time() < quiet_until && g_get_monotonic_time() < give_up) {
        // The round trip makes the server handle the requests sent so far, so that events they
        // cause can arrive before the loop is judged idle.
        gdk_display_sync(gdk_display_get_default());
        if (g_main_context_iteration(nullptr, FALSE))
            quiet_until = g_get_monotonic_time() + quiet_ms * 1000;
        else
            g_usleep(2000);
    }
}

void set_selector(GtkWidget *selector, const char *text) {
    // The index counts rows in step with the iterator because the combo box is set by position;
    // the first matching row wins.
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(selector));
    GtkTreeIter it;
    int index = 0;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok;
         ok = gtk_tree_model_iter_next(model, &it), index++) {
        gchar *t = nullptr;
        // The model hands back a copy of the string, which must be freed here.
        gtk_tree_model_get(model, &it, 0, &t, -1);
        bool match = std::string(t) == text;
        g_free(t);
        if (match) {
            gtk_combo_box_set_active(GTK_COMBO_BOX(selector), index);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << text;
}

void set_controls(const controls &c) {
    set_selector(ui.Type, c.type.c_str());
    set_selector(ui.Type2, c.type2.c_str());
    set_selector(ui.Circuit, c.circuit.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Freq), c.freq.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.SamplingFreq), c.samplingfreq.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Order), c.order.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Ripple), c.ripple.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Bandwidth), c.bandwidth.c_str());
    set_selector(ui.Resistors, c.resistors.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Gbw), c.gbw.c_str());
    gtk_entry_set_text(GTK_ENTRY(ui.Stopband), c.stopband.c_str());
}

bool shown(GtkWidget *w) { return gtk_widget_get_visible(w); }

controls lowpass_1k() { return {"Low-pass", "Butterworth", "Sallen and Key", "1000", "100000", "3", "0.5", "300"}; }

void press(GtkWidget *button) {
    // Keeps what the handlers print out of the test output. GoogleTest allows one stdout capture
    // at a time, so a caller must not hold its own.
    testing::internal::CaptureStdout();
    gtk_button_clicked(GTK_BUTTON(button));
    pump();
    testing::internal::GetCapturedStdout();
}

// The program reads ./Circuit_diagrams/ and writes its files into the
// working directory: give the tests a directory of their own with the pictures.
static std::string enter_scratch_directory() {
    char dir[] = "/tmp/tarnwick_ui_XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
        perror("scratch directory");
        std::exit(1);
    }
    if (symlink(TARNWICK_SOURCE_DIR "/Circuit_diagrams", "Circuit_diagrams") != 0) perror("symlink");
    return dir;
}

startup_state startup;
const ui_widgets &ui = ui_for_tests();

int main(int argc, char **argv) {
    // GoogleTest takes its own flags out of argv before the toolkit sees the rest.
    testing::InitGoogleTest(&argc, argv);
    const std::string scratch = enter_scratch_directory();
    if (!start_toolkit(&argc, &argv)) return 1;
    build_ui();
    pump();
    startup = {shown(ui.window1), shown(ui.window2), shown(ui.cct_diagram), shown(ui.LabelS), shown(ui.SamplingFreq),
               shown(ui.LabelR), shown(ui.Ripple), shown(ui.LabelB), shown(ui.Bandwidth), ui.Dstring};
    const int failed = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);    // the symlink goes, not the pictures
    return failed;
}
