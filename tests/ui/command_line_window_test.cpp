/*
 * Checks that the window, the command line and the design files agree about one design. For plots,
 * the drawing area is painted into an image and compared pixel by pixel with the PNG that the
 * program writes for matching arguments. For design files, the tests save and open through the
 * file chooser and read the controls back from the widgets; the last test does the saving in a
 * separate process driven by keystrokes. The tests in this process share the global ui, so they
 * set the controls they rely on, and they pump the main loop before looking at what a click has
 * done.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/Control_words.h"
#include "cli/Design_file.h"
#include "cli/cli_support.h"
#include "support.h"

namespace {

using surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

void click(GtkWidget *button) {
    gtk_button_clicked(GTK_BUTTON(button));
    pump();
}

// The drawing area as the window draws it now, at its own size.
surface area_picture() {
    // The allocated size is what the window currently gives the area; the plot test passes the
    // same size to the program, since a comparison needs equal dimensions.
    int w = gtk_widget_get_allocated_width(ui.Area1), h = gtk_widget_get_allocated_height(ui.Area1);
    surface s{cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy};
    cairo_t *cr = cairo_create(s.get());
    // Has the widget draw itself into our context, so the picture does not depend on what the
    // screen shows or on windows lying over it.
    gtk_widget_draw(ui.Area1, cr);
    cairo_destroy(cr);
    return s;
}

// Returns -1 when the sizes differ, so a caller that expects 0 fails on that too.
int differing_pixels(cairo_surface_t *a, cairo_surface_t *b) {
    // Drawing still pending has to reach the memory before the pixels are read directly.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return -1;
    int n = 0;
    for (int y = 0; y < h; y++) {
        // The stride counts bytes and may be more than four times the width, so it is added to the
        // byte pointer before the cast to 32-bit pixels.
        auto row = [y](cairo_surface_t *s) {
            return reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s) +
                                                      y * cairo_image_surface_get_stride(s));
        };
        // The mask keeps the 24 colour bits. The top byte is unused in an RGB24 surface and may
        // hold alpha in one loaded from a PNG, so comparing it could report differences nobody can
        // see.
        for (int x = 0; x < w; x++) n += (row(a)[x] & 0xffffff) != (row(b)[x] & 0xffffff);
    }
    return n;
}

// Pixels other than the top-left one's colour: the plot's ink.
int inked_pixels(cairo_surface_t *s) {
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s), n = 0;
    // Reads the first pixel without a size check, so the surface must not be empty.
    const uint32_t background = *reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s)) & 0xffffff;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            n += (reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s) +
                                                     y * cairo_image_surface_get_stride(s))[x] &
                  0xffffff) != background;
    return n;
}

// One design written twice, as texts for the controls and as arguments for the program, with the
// buttons that bring up the view. The buttons are held as addresses of ui's fields, so the widget
// itself is looked up when the case runs; a null view_button leaves the switcher alone.
struct plot_case {
    controls c;
    std::vector<std::string> args;
    GtkWidget *const *button;
    const char *view;
    bool synth = false;   // "Synth" pressed first
    GtkWidget *const *view_button = nullptr;   // the switcher's button above the plot, then
};

// `tarnwick plot` paints with the window's painter: the PNG is the drawing
// area's picture after the same button, pixel for pixel, at its size.
TEST(CommandLineWindow, PlotIsTheWindowsPicture) {
    // The two spellings of a row must mean the same numbers: "2200" goes with 2.2k, "1000000" with
    // 1M and "0.001" with 1m. Arguments left out rest on the program's defaults: the third row
    // gives no response, circuit or order, so those defaults have to be Bessel, Sallen and Key and
    // 3 for the pictures to match.
    const plot_case cases[] = {
        {{"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "0.5", "1.0"},
         {"--response", "chebyshev", "--freq", "1k", "--order", "5", "--ripple", "0.5"}, &ui.f_button, "bode"},
        {{"High-pass", "Butterworth", "Rauch", "2200", "100", "4", "0.99", "1.0"},
         {"--class", "high", "--response", "butterworth", "--circuit", "mfb", "--freq", "2.2k", "--order", "4"},
         &ui.t_button, "step"},
        {{"Band-pass", "Bessel", "Sallen and Key", "1000000", "100", "3", "0.99", "100000"},
         {"--class", "band", "--freq", "1M", "--bandwidth", "100k"}, &ui.sp_button, "poles"},
        {{"Band-pass", "Chebyshev", "Rauch", "10", "100", "2", "1", "4"},
         {"--class", "band", "--response", "chebyshev", "--circuit", "mfb", "--freq", "10", "--ripple", "1",
          "--bandwidth", "4", "--order", "2"},
         &ui.t_button, "step"},
        {{"Low-pass", "Bessel", "Discrete", "0.001", "100", "7", "0.99", "1.0"},
         {"--circuit", "discrete", "--freq", "1m", "--order", "7"}, &ui.sp_button, "poles"},
        // The switchers' other views.
        {{"Band-pass", "Chebyshev", "Rauch", "10000", "100", "2", "1", "2000"},
         {"--class", "band", "--response", "chebyshev", "--circuit", "mfb", "--freq", "10k", "--bandwidth", "2k",
          "--ripple", "1", "--order", "2"},
         &ui.f_button, "log", false, &ui.log_button},
        {{"High-pass", "Bessel", "Sallen and Key", "50", "100", "4", "0.99", "1.0"},
         {"--class", "high", "--freq", "50", "--order", "4"}, &ui.t_button, "exact", false, &ui.exact_button},
        // After "Synth": the as-built curve, and the digital filter, over the design's.
        {{"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "1", "1.0", "E24", "1000000"},
         {"--response", "chebyshev", "--freq", "1k", "--order", "5", "--ripple", "1", "--resistors", "e24",
          "--gbw", "1M", "--synth"},
         &ui.f_button, "bode", true},
        {{"Low-pass", "Butterworth", "Discrete", "1000", "8000", "4", "0.99", "1.0"},
         {"--response", "butterworth", "--circuit", "discrete", "--freq", "1k", "--fs", "8k", "--order", "4",
          "--synth"},
         &ui.f_button, "bode", true},
    };
    for (const plot_case &k : cases) {
        SCOPED_TRACE(std::string(k.view) + " " + k.c.type + " " + k.c.freq);
        set_controls(k.c);
        // Keeps what the window prints while designing out of the test's output; the text is
        // dropped.
        testing::internal::CaptureStdout();
        // Synth comes before the plot button, as the plot can only lay the realised circuit over
        // the design once there is one.
        if (k.synth) click(ui.s_button);
        click(*k.button);
        if (k.view_button != nullptr) {
            // The switcher is set after the plot button, so the view changes on a plot that is
            // already there.
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(*k.view_button), TRUE);
            pump();
        }
        testing::internal::GetCapturedStdout();
        surface window = area_picture();
        // Two blank pictures would agree as well, so the window must first be shown to have drawn
        // something.
        EXPECT_GT(inked_pixels(window.get()), 1000);
        // The window's default views again, for the cases and tests after.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.linear_button), TRUE);
        // The switchers keep their state between cases. Without this the log or exact view would
        // carry over to rows that expect the default one.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.simulated_button), TRUE);
        // Taken from the picture itself, so --size asks for exactly the dimensions compared below.
        int w = cairo_image_surface_get_width(window.get()), h = cairo_image_surface_get_height(window.get());

        std::string dir = cli_test::scratch_directory();
        std::vector<std::string> args{"plot", k.view, "--out", "p.png", "--size",
                                      std::to_string(w) + "x" + std::to_string(h)};
        args.insert(args.end(), k.args.begin(), k.args.end());
        cli_test::run_result r = cli_test::run_tarnwick(args, dir);
        // Shows the program's own error text and stops, since there may be no PNG to load.
        ASSERT_EQ(r.status, 0) << r.err;
        surface file{cairo_image_surface_create_from_png((dir + "/p.png").c_str()), cairo_surface_destroy};
        // On failure cairo returns a surface in an error state, not null, so the status has to be
        // checked before its pixels are used.
        ASSERT_EQ(cairo_surface_status(file.get()), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(differing_pixels(window.get(), file.get()), 0);
        cli_test::clean_up(dir);
    }
}

}  // namespace

namespace {

// Reads the window's controls back into the structure that set_controls takes. The values are
// matched by position, so their order must follow the members of controls.
controls widgets() {
    auto active = [](GtkWidget *w) {
        gchar *t = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(w));
        std::string s = t != nullptr ? t : "";
        g_free(t);
        return s;
    };
    auto text = [](GtkWidget *w) { return std::string(gtk_entry_get_text(GTK_ENTRY(w))); };
    return {active(ui.Type),   active(ui.Type2),  active(ui.Circuit),   text(ui.Freq),
            text(ui.SamplingFreq), text(ui.Order), text(ui.Ripple),     text(ui.Bandwidth),
            active(ui.Resistors),  text(ui.Gbw)};
}

// Compares texts, not numbers: "1000" and "1000.0" differ, so a saved design has to come back as
// it was typed. The specification is not compared here; its entries are checked directly where a
// test needs them.
bool same(const controls &a, const controls &b) {
    return a.type == b.type && a.type2 == b.type2 && a.circuit == b.circuit && a.freq == b.freq &&
           a.samplingfreq == b.samplingfreq && a.order == b.order && a.ripple == b.ripple &&
           a.bandwidth == b.bandwidth && a.resistors == b.resistors && a.gbw == b.gbw;
}

// The key a user presses in the control window.
void press(guint key) { gtk_accel_groups_activate(G_OBJECT(ui.window1), key, GDK_CONTROL_MASK); }

// The chooser gives null while nothing is selected, which becomes "", so this can be polled until
// a selection arrives.
std::string chosen(GtkFileChooser *chooser) {
    gchar *name = gtk_file_chooser_get_filename(chooser);
    std::string s = name != nullptr ? name : "";
    g_free(name);
    return s;
}

// Accepts the open chooser with this file: a name in a folder for "Save…",
// the file itself for "Open…".
void choose(const std::string &folder, const std::string &name) {
    // A failed assertion returns from this function only; the calling test goes on.
    ASSERT_TRUE(pump_until([] { return ui.design_chooser != nullptr; }));
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(ui.design_chooser);
    if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
        // A file to be saved need not exist yet, so the folder and the name are set apart; for
        // opening, the chooser selects an existing file by its full path.
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        gtk_file_chooser_set_current_name(chooser, name.c_str());
    } else {
        gtk_file_chooser_set_filename(chooser, (folder + "/" + name).c_str());
    }
    const std::string path = folder + "/" + name;
    // The chooser takes up a selection asynchronously. Accepting before it reports the wanted path
    // could answer with another file or with none.
    EXPECT_TRUE(pump_until([&] { return chosen(chooser) == path; })) << chosen(chooser);
    // Its own button, as a user presses it: the chooser checks the name
    // (asking before it replaces a file) before it answers.
    gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(ui.design_chooser), GTK_RESPONSE_ACCEPT)));
    // A cleared pointer shows that the window has dealt with the answer, so the caller can look at
    // the controls and the message.
    EXPECT_TRUE(pump_until([] { return ui.design_chooser == nullptr; }));
    pump(20);
}

std::string message_text(GtkWidget *dialog) {
    if (dialog == nullptr) return "<none>";
    gchar *text = nullptr, *details = nullptr;
    g_object_get(dialog, "text", &text, "secondary-text", &details, NULL);
    std::string s = std::string(text ? text : "") + "\n" + (details ? details : "");
    g_free(text);
    g_free(details);
    return s;
}

// Save… and Open… give back every control, through the keys and the buttons.
TEST(DesignFileWindow, SaveThenOpenGivesBackEveryControl) {
    // The numbers are written in several ways, such as 2.2e3 and 10000.0, to catch a save that
    // reformats them. The last row has a frequency of -5: a design file keeps what the entries
    // say, even where no filter could be designed from it.
    const controls table[] = {
        {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "0.5", "1.0"},
        {"High-pass", "Butterworth", "Rauch", "2.2e3", "100", "4", "0.99", "1.0"},
        {"Band-pass", "Bessel", "Discrete", "10000.0", "48000", "3", "0", "2000", "E24", "1e6"},
        {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "1", "1.0", "E12", "2.2e6"},
        {"Band-pass", "Chebyshev", "Rauch", "-5", "1e9", "2", "-1", "2"},
    };
    // Differs from each row in its frequency, order, bandwidth, resistors and GBW, so an Open that
    // did nothing could not pass.
    const controls other{"High-pass", "Bessel", "Sallen and Key", "7", "8", "9", "1", "3", "E48", "5"};
    std::string dir = cli_test::scratch_directory();
    int n = 0;
    for (const controls &c : table) {
        SCOPED_TRACE(c.type + " " + c.type2 + " " + c.circuit);
        // Rows 0, 2 and 4 go through Ctrl+S and Ctrl+O, rows 1 and 3 through the buttons. This is
        // worked out before n goes up in the next line.
        const bool keys = n % 2 == 0;
        std::string name = "design" + std::to_string(n++);
        set_controls(c);
        if (keys) press(GDK_KEY_s);
        else gtk_button_clicked(GTK_BUTTON(ui.save_design_button));
        choose(dir, name);   // the extension is added
        EXPECT_EQ(message_text(ui.design_message), "<none>");
        // The name was given without an extension, so finding the file under this one shows that
        // Save added it. There is no point in opening it otherwise.
        ASSERT_TRUE(g_file_test((dir + "/" + name + ".tarnwick").c_str(), G_FILE_TEST_IS_REGULAR));

        // Overwrites the controls, so that what is read back below can only come from the file.
        set_controls(other);
        if (keys) press(GDK_KEY_o);
        else gtk_button_clicked(GTK_BUTTON(ui.open_design_button));
        choose(dir, name + ".tarnwick");
        EXPECT_TRUE(same(widgets(), c)) << widgets().freq;
        // Opening has to update which entries are visible too: the bandwidth for a band-pass, the
        // ripple for a Chebyshev response and the sampling frequency for the discrete circuit.
        EXPECT_EQ(shown(ui.Bandwidth), c.type == "Band-pass");
        EXPECT_EQ(shown(ui.Ripple), c.type2 == "Chebyshev");
        EXPECT_EQ(shown(ui.SamplingFreq), c.circuit == "Discrete");
    }
    cli_test::clean_up(dir);
}

// A file that cannot be opened, or controls that cannot be saved as they
// read: the message says which and why, and nothing changes.
TEST(DesignFileWindow, BadFilesAndEntriesChangeNothing) {
    std::string dir = cli_test::scratch_directory();
    // The bad order stands on the third line, which is the 3 in the expected message.
    g_file_set_contents((dir + "/bad.tarnwick").c_str(), "[design]\nclass=low\norder=three\n", -1, nullptr);
    const controls before{"High-pass", "Butterworth", "Rauch", "1000", "100", "4", "0.99", "1.0"};
    set_controls(before);
    gtk_button_clicked(GTK_BUTTON(ui.open_design_button));
    choose(dir, "bad.tarnwick");
    EXPECT_EQ(message_text(ui.design_message),
              "The design file was not opened:\n" + dir + "/bad.tarnwick:3: order: \"three\" is not a whole number");
    // The line before the bad one, class=low, is valid, yet the controls still say High-pass: a
    // file is taken as a whole or not at all.
    EXPECT_TRUE(same(widgets(), before));

    // A value of 100,000 characters, quoted cut on one line: the dialog fits
    // the screen.
    const std::string long_value = "[design]\nfreq=" + std::string(100000, '9') + "x\n";
    g_file_set_contents((dir + "/long.tarnwick").c_str(), long_value.c_str(), -1, nullptr);
    gtk_button_clicked(GTK_BUTTON(ui.open_design_button));
    choose(dir, "long.tarnwick");
    // The quoted value keeps its first 39 characters and its last 20, here 19 nines and the x,
    // with an ellipsis between them: 60 characters in place of 100,001.
    EXPECT_EQ(message_text(ui.design_message), "The design file was not opened:\n" + dir + "/long.tarnwick:2: freq: \"" +
                                                   std::string(39, '9') + "\u2026" + std::string(19, '9') +
                                                   "x\" is not a number (one SI prefix p n u m k M G may follow it)");
    // Gives the dialog time to be laid out before its size is read.
    pump();
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(ui.design_message), &width, &height);
    GdkRectangle screen;
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &screen);
    EXPECT_LT(width, screen.width);
    // The second refusal must leave the controls alone just as the first did.
    EXPECT_TRUE(same(widgets(), before));

    controls typed = before;
    typed.freq = "1kHz";   // the window reads 1000 Hz from it and says so
    set_controls(typed);
    gtk_button_clicked(GTK_BUTTON(ui.save_design_button));
    choose(dir, "typed.tarnwick");
    EXPECT_EQ(message_text(ui.design_message), "The design file was not saved:\nFreq: \"1kHz\" is not a plain number");
    // The refusal comes without leaving a file behind, not even an empty one.
    EXPECT_FALSE(g_file_test((dir + "/typed.tarnwick").c_str(), G_FILE_TEST_EXISTS));

    set_controls(before);
    gtk_button_clicked(GTK_BUTTON(ui.save_design_button));
    choose("/proc", "x.tarnwick");   // no file can be made there, not even by root
    // Only the beginning is compared, up to the path; the wording of the reason after it is left
    // open.
    EXPECT_EQ(message_text(ui.design_message).find("The design file was not saved:\n/proc/x.tarnwick: "), 0u)
        << message_text(ui.design_message);
    // The controls are good again and only the folder was at fault, so the same design can now be
    // saved elsewhere.
    gtk_button_clicked(GTK_BUTTON(ui.save_design_button));
    choose(dir, "good.tarnwick");   // a save that goes ahead takes the message away
    EXPECT_EQ(ui.design_message, nullptr);
    cli_test::clean_up(dir);
}

// What "tarnwick FILE" does once the window is built.
TEST(DesignFileWindow, ShowDesignSetsTheControls) {
    controls c = initial_controls();
    // load_design_file returns "" on success and otherwise has something to say, which the failed
    // assertion would print.
    ASSERT_EQ(load_design_file(TARNWICK_SOURCE_DIR "/tests/cli/fixtures/screenshot.tarnwick", c), "");
    // Puts the window in a known state, so the values checked below must have come from
    // show_design.
    set_controls(initial_controls());
    show_design(c);
    pump();
    EXPECT_TRUE(same(widgets(), {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "0.5", "1.0"}));
    EXPECT_TRUE(shown(ui.Ripple));

    // A specification reaches the section's entries, closed or never opened.
    c.specification = {"1k", "2k", "1", "40", ""};
    show_design(c);
    // The entries have to exist even though the section was never opened, and the next line reads
    // from one.
    ASSERT_NE(ui.spec_entries[1], nullptr);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(ui.spec_entries[1])), "2k");
    EXPECT_FALSE(gtk_expander_get_expanded(GTK_EXPANDER(ui.spec_expander)));
    // A design without a specification must also clear the entries that the design before it had
    // filled.
    show_design(initial_controls());
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(ui.spec_entries[1])), "");
}

}  // namespace

namespace {

// Returns the first line xdotool prints, so a search that finds several windows yields the first
// one, and "" when it prints nothing. The timeout ends a --sync search whose window never appears
// after 20 seconds.
std::string xdotool(const std::string &args) {
    std::string out;
    gchar *text = nullptr;
    std::string command = "timeout 20 xdotool " + args;
    // No shell is involved, but GLib splits the command by shell quoting rules, so the single
    // quotes in the callers' arguments work. The exit status is not asked for: a failed search
    // shows as an empty result.
    g_spawn_command_line_sync(command.c_str(), &text, nullptr, nullptr, nullptr);
    if (text != nullptr) out = text;
    g_free(text);
    return out.substr(0, out.find('\n'));
}

// A program this test started, ended with the test whatever happens.
struct child {
    GPid pid = 0;
    ~child() {
        // The pid is still 0 when nothing was started, and kill with 0 would signal this test's
        // whole process group.
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        // Waiting for it here works because the program is spawned with G_SPAWN_DO_NOT_REAP_CHILD;
        // without that flag GLib would collect the child itself.
        waitpid(pid, nullptr, 0);
        g_spawn_close_pid(pid);
    }
};

// The real program, "tarnwick FILE", on the tests' display, driven by the
// keyboard: its controls hold the file's design, and Ctrl+S in the control
// window saves it again as the same design.
TEST(DesignFileWindow, TarnwickFileOpensItsDesignAndSavesItAgain) {
    std::string dir = cli_test::scratch_directory();
    const char *argv[] = {TARNWICK_BINARY, TARNWICK_SOURCE_DIR "/tests/cli/fixtures/screenshot.tarnwick",
                          nullptr};
    child program;
    // Starts in the scratch directory, so files the program writes under relative names land there
    // and go away with it.
    ASSERT_TRUE(g_spawn_async(dir.c_str(), const_cast<char **>(argv), nullptr,
                              static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL),
                              nullptr, nullptr, &program.pid, nullptr));
    // This process shows a control window of its own on the same display.
    const std::string ours = "search --sync --all --onlyvisible --pid " + std::to_string(program.pid) + " --name ";
    // The search demands both the program's pid and the exact title, and --sync makes it wait
    // until such a window is visible.
    std::string controls = xdotool(ours + "'^tarnwick controls$'");
    ASSERT_FALSE(controls.empty());
    // xdotool sends keys to whichever window has the focus, so the focus must have arrived before
    // the shortcut is typed.
    xdotool("windowfocus --sync " + controls);
    xdotool("key --clearmodifiers ctrl+s");
    std::string chooser = xdotool(ours + "'^Save design$'");
    ASSERT_FALSE(chooser.empty());
    xdotool("windowfocus --sync " + chooser);
    const std::string saved = dir + "/shared.tarnwick";
    // Selects the name the chooser proposes, so that the full path typed next replaces it and is
    // not added to it.
    xdotool("key --clearmodifiers ctrl+a");
    xdotool("type --delay 10 '" + saved + "'");
    xdotool("key --clearmodifiers Return");
    // The save happens in another process, so pumping our own main loop would not show when it is
    // done. The file is looked for every 50 ms, for 20 seconds at most.
    const gint64 give_up = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (!g_file_test(saved.c_str(), G_FILE_TEST_EXISTS) && g_get_monotonic_time() < give_up) g_usleep(50000);
    gchar *text = nullptr;
    // Fails here if the wait ran out without a file, before text is used.
    ASSERT_TRUE(g_file_get_contents(saved.c_str(), &text, nullptr, nullptr));
    // The whole file is compared, so the order of the keys counts too. The bandwidth and the
    // sampling frequency are written although a Sallen and Key low-pass needs neither, and an
    // empty GBW entry is kept as an empty value.
    EXPECT_STREQ(text,
                 "# tarnwick design\n\n[design]\nclass=low\nresponse=chebyshev\ncircuit=sallen-key\n"
                 "freq=1000\norder=5\nripple=0.5\nbandwidth=1.0\nfs=100\nresistors=exact\ngbw=\n");
    g_free(text);
    cli_test::clean_up(dir);
}

}  // namespace
