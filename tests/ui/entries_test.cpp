// Replaced entries shown in the info bar and in the entries themselves, and
// the warning about files that could not be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "support.h"
#include "io/Number_format.h"
#include "io/Si_number.h"

namespace {

std::string entry_text(GtkWidget *e) { return gtk_entry_get_text(GTK_ENTRY(e)); }

struct replaced_case {
    const char *what;
    controls c;
    GtkWidget *const *entry;
    const char *shows;      // the entry's text afterwards
    const char *message;    // the info bar's
};

// The design goes ahead with the value used; the entry shows it and the bar
// says why. The next command that replaces nothing closes the bar.
TEST(InfoBar, SaysWhatTheTableReplacedAndTheEntryShowsIt) {
    controls bandwidth = lowpass_1k(), abc = lowpass_1k(), order = lowpass_1k(), ripple = lowpass_1k(), cut = lowpass_1k();
    bandwidth.type = "Band-pass";
    bandwidth.order = "2";
    bandwidth.bandwidth = "2";
    abc.freq = "abc";
    order.order = "0";
    ripple.type2 = "Chebyshev";
    ripple.ripple = "-1";
    cut.freq = "2.2kHz";
    const replaced_case cases[] = {
        {"bandwidth 2", bandwidth, &ui.Bandwidth, "500", "Bandwidth 2 Hz is at or below 2 Hz: 500 Hz used."},
        {"frequency abc", abc, &ui.Freq, "1", "Freq: abc is not a number: 1 Hz used."},
        {"order 0", order, &ui.Order, "3", "Prototype order 0 is below 1: 3 used."},
        {"ripple -1", ripple, &ui.Ripple, "1", "Ripple -1 dB is below 0 dB: 1 dB used."},
        {"frequency 2.2kHz", cut, &ui.Freq, "2200", "Freq: only 2.2k of 2.2kHz is a number: 2200 Hz used."},
    };
    for (const replaced_case &k : cases) {
        SCOPED_TRACE(k.what);
        set_controls(k.c);
        press(ui.f_button);
        EXPECT_TRUE(shown(ui.window2)) << "the design did not go ahead";
        EXPECT_TRUE(shown(ui.info_bar));
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(ui.info_label)), k.message);
        EXPECT_EQ(entry_text(*k.entry), k.shows);

        set_controls(lowpass_1k());
        press(ui.f_button);
        EXPECT_FALSE(shown(ui.info_bar));
    }
}

// Entries take SI prefixes as the command line does: nothing is replaced,
// and the entries keep what was typed.
TEST(InfoBar, PrefixedEntriesAreTakenAsTyped) {
    const struct {
        const char *what;
        controls c;
        double frequency, bandwidth, samplingfreq, gbw;
    } cases[] = {
        {"band-pass", {"Band-pass", "Butterworth", "Rauch", "1k", "100", "2", "0.5", "150", "Exact", "1M"},
         1000, 150, 100, 1e6},
        {"discrete", {"Low-pass", "Butterworth", "Discrete", "2.5k", "48k", "4", "0.5", "300"}, 2500, 300, 48000, 0},
        {"micro", {"High-pass", "Chebyshev", "Sallen and Key", "500m", "100", "3", "500m", "300", "Exact", "4.7M"},
         0.5, 300, 100, 4.7e6},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        set_controls(k.c);
        press(ui.s_button);
        EXPECT_FALSE(shown(ui.info_bar)) << gtk_label_get_text(GTK_LABEL(ui.info_label));
        EXPECT_EQ(filter.frequency, k.frequency);
        EXPECT_EQ(filter.samplingfreq, k.samplingfreq);
        EXPECT_EQ(filter.gbw, k.gbw);
        if (k.c.type == "Band-pass") {
            EXPECT_EQ(filter.bandwidth, k.bandwidth);
        }
        EXPECT_EQ(entry_text(ui.Freq), k.c.freq);
        EXPECT_EQ(entry_text(ui.SamplingFreq), k.c.samplingfreq);
        EXPECT_EQ(entry_text(ui.Gbw), k.c.gbw);
    }
}

// A hidden entry's replacement (the low-pass's unused bandwidth of 1) is not
// news: no bar, the entry as it was.
TEST(InfoBar, HiddenEntriesStayQuiet) {
    controls c = lowpass_1k();
    c.bandwidth = "1.0";
    set_controls(c);
    press(ui.t_button);
    EXPECT_FALSE(shown(ui.info_bar));
    EXPECT_EQ(entry_text(ui.Bandwidth), "1.0");
}

// A file that cannot be written is said in one warning dialog on the control
// window; the design goes ahead and its other files are written.
TEST(FileWarning, OneDialogNamingTheFileAndTheDesignGoesAhead) {
    std::remove("./bode.csv");
    ASSERT_EQ(mkdir("./bode.csv", 0755), 0);
    std::remove("./step.csv");
    set_controls(lowpass_1k());
    for (int i = 0; i < 3; i++) press(ui.f_button);
    EXPECT_TRUE(shown(ui.window2));
    EXPECT_EQ(count_lines("./step.csv"), grid_points);
    ASSERT_NE(ui.warning_dialog, nullptr);
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(ui.warning_dialog)), GTK_WINDOW(ui.window1));
    EXPECT_FALSE(gtk_window_get_modal(GTK_WINDOW(ui.warning_dialog)));
    gchar *details = nullptr;
    g_object_get(ui.warning_dialog, "secondary-text", &details, NULL);
    EXPECT_NE(std::string(details).find("bode.csv"), std::string::npos) << details;
    g_free(details);
    int dialogs = 0;
    GList *all = gtk_window_list_toplevels();
    for (GList *l = all; l != nullptr; l = l->next) dialogs += GTK_IS_MESSAGE_DIALOG(l->data);
    g_list_free(all);
    EXPECT_EQ(dialogs, 1);

    rmdir("./bode.csv");
    press(ui.f_button);
    EXPECT_EQ(ui.warning_dialog, nullptr) << "the files are all written now";
    EXPECT_EQ(count_lines("./bode.csv"), grid_points + 1);
}

std::string warning_details() {
    if (ui.warning_dialog == nullptr) return "<no dialog>";
    gchar *details = nullptr;
    g_object_get(ui.warning_dialog, "secondary-text", &details, NULL);
    std::string d = details != nullptr ? details : "";
    g_free(details);
    return d;
}

// With the step response's files blocked: the exact view's warning joins the
// Time command's in the dialog, and the redraws of a slider drag, which
// rewrite step.csv each time, do not say again what the command said.
TEST(FileWarning, AViewsWarningJoinsTheCommandsAndRedrawsSayNothingNew) {
    std::remove("./step.csv");
    std::remove("./step_exact.csv");
    ASSERT_EQ(mkdir("./step.csv", 0755), 0);
    ASSERT_EQ(mkdir("./step_exact.csv", 0755), 0);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.simulated_button), TRUE);
    set_controls(lowpass_1k());
    press(ui.t_button);
    pump();
    EXPECT_NE(warning_details().find("./step.csv"), std::string::npos) << warning_details();

    testing::internal::CaptureStdout();
    for (int v : {100, 200, 300, 400, 500}) {
        gtk_adjustment_set_value(ui.scale_adj1, v);
        pump();
    }
    std::cout.flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.exact_button), TRUE);
    pump();
    const std::string both = warning_details();
    EXPECT_NE(both.find("./step.csv"), std::string::npos) << both;
    EXPECT_NE(both.find("step_exact.csv"), std::string::npos) << both;

    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.simulated_button), TRUE);
    rmdir("./step.csv");
    rmdir("./step_exact.csv");
    press(ui.t_button);
    EXPECT_EQ(ui.warning_dialog, nullptr);
}

}  // namespace
