// The graphics window's switchers, "Save as", closing and reopening the
// windows, resizing, and the tooltips.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log_response.h"
#include "cli/Plot_export.h"

#include "support.h"
#include "cli/Log_view_responses.h"

namespace {

void choose(GtkWidget *toggle) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggle), TRUE);
    pump(20);
}

struct switch_case {
    GtkWidget *const *command, *const *toggle;
    view shows;
    bool frequency_switcher, time_switcher;
};

// Each plot command shows its own switcher, and the view it selects; the
// Parts' views come first and are the default.
TEST(Switchers, ChooseTheViewOfThePlotShown) {
    set_controls(lowpass_1k());
    press(ui.f_button);
    EXPECT_EQ(ui.shown, view::bode);
    const switch_case cases[] = {
        {&ui.f_button, &ui.log_button, view::bode_log, true, false},
        {&ui.f_button, &ui.linear_button, view::bode, true, false},
        {&ui.t_button, &ui.exact_button, view::step_exact, false, true},
        {&ui.t_button, &ui.simulated_button, view::step, false, true},
        {&ui.sp_button, nullptr, view::poles, false, false},
    };
    for (const switch_case &k : cases) {
        press(*k.command);
        if (k.toggle != nullptr) choose(*k.toggle);
        EXPECT_EQ(ui.shown, k.shows);
        EXPECT_EQ(shown(ui.frequency_switcher), k.frequency_switcher);
        EXPECT_EQ(shown(ui.time_switcher), k.time_switcher);
        EXPECT_TRUE(shown(ui.save_button));
    }
    // The choice stays for the next command of the kind.
    choose(ui.linear_button);
    press(ui.f_button);
    choose(ui.log_button);
    press(ui.t_button);
    press(ui.f_button);
    EXPECT_EQ(ui.shown, view::bode_log);
    choose(ui.linear_button);
}

// The exact step response is written when it comes into view.
TEST(Switchers, ExactStepWritesItsFile) {
    set_controls(lowpass_1k());
    press(ui.t_button);
    std::remove("step_exact.csv");
    choose(ui.exact_button);
    EXPECT_EQ(count_lines("step_exact.csv"), grid_points);
    std::remove("step_exact.csv");
    press(ui.t_button);
    EXPECT_EQ(count_lines("step_exact.csv"), grid_points);
    choose(ui.simulated_button);
}

// The graphics window's picture now, at its area's size, and the log view of
// the same record with its responses computed afresh.
struct pictures {
    cairo_surface_t *window, *fresh;
    ~pictures() {
        cairo_surface_destroy(window);
        cairo_surface_destroy(fresh);
    }
    bool same() const {
        cairo_surface_flush(window);
        cairo_surface_flush(fresh);
        const int h = cairo_image_surface_get_height(window), stride = cairo_image_surface_get_stride(window);
        return h == cairo_image_surface_get_height(fresh) && stride == cairo_image_surface_get_stride(fresh) &&
               std::memcmp(cairo_image_surface_get_data(window), cairo_image_surface_get_data(fresh), h * stride) == 0;
    }
};

pictures log_view_pictures() {
    const int w = gtk_widget_get_allocated_width(ui.Area1), h = gtk_widget_get_allocated_height(ui.Area1);
    pictures p{cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)};
    cairo_t *cr = cairo_create(p.window);
    gtk_widget_draw(ui.Area1, cr);
    cairo_destroy(cr);
    view_caches fresh;
    fresh.log = log_view_of(filter);
    cr = cairo_create(p.fresh);
    paint(view::bode_log, cr, {double(w), double(h)}, filter, ui.slider_position, with_views(fresh));
    cairo_destroy(cr);
    return p;
}

// The log view's responses are computed when a command brings it into view,
// not at each redraw: its first paint after each command is that command's
// design, its circuit as built, or none once the series has changed.
TEST(Windows, TheLogViewPaintsEachCommandsDesign) {
    controls c = lowpass_1k();
    set_controls(c);
    press(ui.f_button);
    choose(ui.log_button);
    ASSERT_EQ(ui.shown, view::bode_log);
    EXPECT_TRUE(log_view_pictures().same()) << "switched to the log view";
    c.freq = "2000";
    set_controls(c);
    press(ui.f_button);
    EXPECT_TRUE(log_view_pictures().same()) << "a new design frequency";
    c.resistors = "E24";
    c.gbw = "1e6";
    set_controls(c);
    press(ui.s_button);
    press(ui.f_button);
    EXPECT_FALSE(ui.views.log.built_db.empty());
    EXPECT_TRUE(log_view_pictures().same()) << "after a synthesis";
    c.resistors = "E12";
    set_controls(c);
    press(ui.f_button);
    EXPECT_TRUE(ui.views.log.built_db.empty());
    EXPECT_TRUE(log_view_pictures().same()) << "another resistor series";
    choose(ui.linear_button);
}

// Closing the graphics or the realisation window hides it; the next command
// shows it again, with the design as it was.
TEST(Windows, CloseHidesAndTheNextCommandReopens) {
    set_controls(lowpass_1k());
    press(ui.f_button);
    ASSERT_TRUE(shown(ui.window2));
    gtk_window_close(GTK_WINDOW(ui.window2));
    pump();
    EXPECT_FALSE(shown(ui.window2));
    EXPECT_TRUE(GTK_IS_WINDOW(ui.window2));
    EXPECT_TRUE(shown(ui.window1));
    press(ui.f_button);
    EXPECT_TRUE(shown(ui.window2));
    EXPECT_TRUE(gtk_widget_get_mapped(ui.Area1));

    press(ui.s_button);
    ASSERT_TRUE(shown(ui.cct_diagram));
    gtk_window_close(GTK_WINDOW(ui.cct_diagram));
    pump();
    EXPECT_FALSE(shown(ui.cct_diagram));
    EXPECT_TRUE(GTK_IS_WINDOW(ui.cct_diagram));
    press(ui.s_button);
    EXPECT_TRUE(shown(ui.cct_diagram));
}

// The plot fills the drawing area, which follows the window's size.
TEST(Windows, ResizingTheGraphicsWindowResizesThePlot) {
    set_controls(lowpass_1k());
    press(ui.f_button);
    int w0 = gtk_widget_get_allocated_width(ui.Area1), h0 = gtk_widget_get_allocated_height(ui.Area1);
    int ww, wh;
    gtk_window_get_size(GTK_WINDOW(ui.window2), &ww, &wh);
    gtk_window_resize(GTK_WINDOW(ui.window2), ww + 200, wh + 150);
    pump(200);
    EXPECT_EQ(gtk_widget_get_allocated_width(ui.Area1), w0 + 200);
    EXPECT_EQ(gtk_widget_get_allocated_height(ui.Area1), h0 + 150);
    gtk_window_resize(GTK_WINDOW(ui.window2), ww, wh);
    pump(200);
}

std::string listing(const std::string &dir) {
    std::string names;
    FILE *ls = popen(("ls -A '" + dir + "'").c_str(), "r");
    for (int ch; (ch = std::fgetc(ls)) != EOF;) names += static_cast<char>(ch);
    pclose(ls);
    return names;
}

std::string scratch_dir() {
    char dir[] = "/tmp/tarnwick_save_XXXXXX";
    return mkdtemp(dir) != nullptr ? dir : "";
}

// The chooser checks the name it is given before it answers.
void save_as(const std::string &path, bool fails = false) {
    gtk_button_clicked(GTK_BUTTON(ui.save_button));
    ASSERT_NE(ui.save_dialog, nullptr);
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(ui.save_dialog), path.c_str());
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(ui.save_dialog), path.substr(path.rfind('/') + 1).c_str());
    EXPECT_TRUE(pump_until([&path] {
        gchar *name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(ui.save_dialog));
        bool there = name != nullptr && path == name;
        g_free(name);
        return there;
    })) << "the chooser did not take the name";
    gtk_dialog_response(GTK_DIALOG(ui.save_dialog), GTK_RESPONSE_ACCEPT);
    EXPECT_TRUE(pump_until([] { return ui.save_dialog == nullptr; })) << "the chooser stayed open";
    if (fails) {
        EXPECT_TRUE(pump_until([] { return ui.save_error_dialog != nullptr; }));
    }
}

// "Save as" writes the plot shown; a name it cannot write is said, naming
// the file and the reason, and leaves nothing behind.
TEST(SaveAs, WritesThePlotOrSaysWhyNot) {
    set_controls(lowpass_1k());
    press(ui.f_button);
    std::string dir = scratch_dir();
    ASSERT_FALSE(dir.empty());
    save_as(dir + "/bode.png");
    cairo_surface_t *png = cairo_image_surface_create_from_png((dir + "/bode.png").c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), gtk_widget_get_allocated_width(ui.Area1));
    EXPECT_EQ(cairo_image_surface_get_height(png), gtk_widget_get_allocated_height(ui.Area1));
    cairo_surface_destroy(png);
    EXPECT_EQ(ui.save_error_dialog, nullptr);

    // A kind it cannot write, and (for a user that permissions stop) a
    // directory it may not write in.
    ASSERT_EQ(mkdir((dir + "/locked").c_str(), 0555), 0);
    const std::string png_bytes = read_file(dir + "/bode.png");
    std::vector<std::string> targets = {dir + "/bode.txt"};
    if (geteuid() != 0) targets.push_back(dir + "/locked/bode.svg");
    for (const std::string &target : targets) {
        SCOPED_TRACE(target);
        save_as(target, true);
        ASSERT_NE(ui.save_error_dialog, nullptr);
        gchar *text = nullptr;
        g_object_get(ui.save_error_dialog, "text", &text, NULL);
        EXPECT_NE(std::string(text).find(target), std::string::npos) << text;
        g_free(text);
        gtk_dialog_response(GTK_DIALOG(ui.save_error_dialog), GTK_RESPONSE_CLOSE);
    }
    EXPECT_EQ(read_file(dir + "/bode.png"), png_bytes);
    EXPECT_EQ(listing(dir), "bode.png\nlocked\n");
    EXPECT_EQ(listing(dir + "/locked"), "");
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A name that is a directory, or a directory that cannot be written, as the
// file chooser cannot give them: said, and nothing changes.
TEST(SaveAs, ExportToAnUnwritableNameChangesNothing) {
    std::string dir = scratch_dir();
    ASSERT_EQ(mkdir((dir + "/plot.svg").c_str(), 0755), 0);
    EXPECT_NE(export_plot(view::bode, {300, 300}, filter, {}, 0, dir + "/plot.svg"), "");
    EXPECT_NE(export_plot(view::bode, {300, 300}, filter, {}, 0, dir + "/missing/plot.pdf"), "");
    EXPECT_EQ(listing(dir), "plot.svg\n");
    EXPECT_EQ(listing(dir + "/plot.svg"), "");
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(SaveAs, CtrlSOpensTheChooser) {
    set_controls(lowpass_1k());
    press(ui.sp_button);
    EXPECT_TRUE(gtk_accel_groups_activate(G_OBJECT(ui.window2), GDK_KEY_s, GDK_CONTROL_MASK));
    ASSERT_NE(ui.save_dialog, nullptr);
    gtk_dialog_response(GTK_DIALOG(ui.save_dialog), GTK_RESPONSE_CANCEL);
    EXPECT_TRUE(pump_until([] { return ui.save_dialog == nullptr; }));
}

// Every entry says its unit and meaning.
TEST(Tooltips, EveryEntryAndSelectorHasOne) {
    struct {
        GtkWidget *const *widget;
        const char *mentions;
    } cases[] = {
        {&ui.Freq, "Hz"}, {&ui.Freq, "-3 dB"}, {&ui.Freq, "centre"}, {&ui.SamplingFreq, "Hz"},
        {&ui.Order, "order"}, {&ui.Ripple, "dB"}, {&ui.Bandwidth, "Hz"},
        {&ui.Type, "class"}, {&ui.Type2, "response"}, {&ui.Circuit, "circuit"},
    };
    for (const auto &k : cases) {
        gchar *tip = gtk_widget_get_tooltip_text(*k.widget);
        ASSERT_NE(tip, nullptr) << k.mentions;
        EXPECT_NE(std::string(tip).find(k.mentions), std::string::npos) << tip;
        g_free(tip);
    }
}

}  // namespace
