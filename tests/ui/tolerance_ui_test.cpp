// The Tolerances section and its Monte Carlo run through the real widgets:
// collapsed and unset at first, a progress bar with Cancel on a long run,
// the main loop's work short while the workers run, and the results in the
// record and the realisation window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "support.h"

namespace {

// Every widget under w, in packing order.
void collect(GtkWidget *w, std::vector<GtkWidget *> &out) {
    out.push_back(w);
    if (!GTK_IS_CONTAINER(w)) return;
    GList *children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList *l = children; l != nullptr; l = l->next) collect(GTK_WIDGET(l->data), out);
    g_list_free(children);
}

std::vector<GtkWidget *> all_under(GtkWidget *w) {
    std::vector<GtkWidget *> out;
    collect(w, out);
    return out;
}

GtkWidget *expander() {
    for (GtkWidget *w : all_under(ui.window1))
        if (GTK_IS_EXPANDER(w) && std::string(gtk_expander_get_label(GTK_EXPANDER(w))) == "Tolerances") return w;
    return nullptr;
}

// The control after the label of this caption in the section.
GtkWidget *after(const char *caption) {
    const std::vector<GtkWidget *> ws = all_under(expander());
    for (std::size_t i = 0; i + 1 < ws.size(); i++)
        if (GTK_IS_LABEL(ws[i]) && std::string(gtk_label_get_text(GTK_LABEL(ws[i]))) == caption) return ws[i + 1];
    return nullptr;
}

GtkWidget *button(const char *label) {
    for (GtkWidget *w : all_under(expander()))
        if (GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) != nullptr &&
            std::string(gtk_button_get_label(GTK_BUTTON(w))) == label)
            return w;
    return nullptr;
}

template <typename T>
T *first_of(GType type) {
    for (GtkWidget *w : all_under(expander()))
        if (G_TYPE_CHECK_INSTANCE_TYPE(w, type)) return reinterpret_cast<T *>(w);
    return nullptr;
}

// The run's result: the first label after the Cancel button.
std::string result_text() {
    bool past_cancel = false;
    for (GtkWidget *w : all_under(expander())) {
        if (GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) != nullptr &&
            std::string(gtk_button_get_label(GTK_BUTTON(w))) == "Cancel")
            past_cancel = true;
        else if (past_cancel && GTK_IS_LABEL(w) && gtk_widget_get_parent(w) != nullptr &&
                 !GTK_IS_BUTTON(gtk_widget_get_parent(w)))
            return gtk_label_get_text(GTK_LABEL(w));
    }
    return "";
}

void select_text(GtkWidget *combo, const char *text) {
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter it;
    int index = 0;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok; ok = gtk_tree_model_iter_next(model, &it)) {
        gchar *t = nullptr;
        gtk_tree_model_get(model, &it, 0, &t, -1);
        if (std::string(t) == text) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index);
        g_free(t);
        index++;
    }
}

TEST(ToleranceSection, CollapsedAndUnsetAtFirst) {
    GtkWidget *e = expander();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(gtk_expander_get_expanded(GTK_EXPANDER(e)));
    const controls c = lowpass_1k();
    EXPECT_TRUE(c.tolerance.empty());
}

// A frame's work at 60 Hz; under AddressSanitizer every step runs several
// times slower (one paint reached 21 ms there), so it gets three frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr gint64 frame_work_budget_us = 3 * 16000;
#else
constexpr gint64 frame_work_budget_us = 16000;
#endif

TEST(ToleranceSection, ARunShowsProgressCancelsAndKeepsTheWindowResponsive) {
    set_controls(lowpass_1k());
    gtk_expander_set_expanded(GTK_EXPANDER(expander()), TRUE);
    select_text(after("Resistors' tolerance"), "1%");
    select_text(after("Capacitors' tolerance"), "5%");
    GtkWidget *runs = after("Monte Carlo runs"), *start = button("Monte Carlo"), *cancel = button("Cancel");
    ASSERT_NE(runs, nullptr);
    ASSERT_NE(cancel, nullptr);
    GtkWidget *progress = GTK_WIDGET(first_of<GtkProgressBar>(GTK_TYPE_PROGRESS_BAR));

    // A million runs take seconds: the bar and Cancel come, the loop's work stays short.
    gtk_entry_set_text(GTK_ENTRY(runs), "1000000");
    testing::internal::CaptureStdout();
    gtk_button_clicked(GTK_BUTTON(start));
    // The realisation window's first layout and the bar's coming are not the run's frames.
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_visible(progress); }));
    for (int i = 0; i < 20; i++) g_main_context_iteration(nullptr, FALSE);
    // A frame's work: the main thread's own time in one iteration, without
    // the waits for the X server or for a core.
    auto thread_us = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<gint64>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    };
    std::vector<gint64> work;
    const gint64 until = g_get_monotonic_time() + 500000;
    while (g_get_monotonic_time() < until) {
        const gint64 t = thread_us();
        if (g_main_context_iteration(nullptr, FALSE)) work.push_back(thread_us() - t);
        else g_usleep(1000);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(gtk_widget_get_visible(progress));
    EXPECT_TRUE(gtk_widget_get_visible(cancel));
    EXPECT_GT(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(progress)), 0.0);
    ASSERT_FALSE(work.empty());
    std::sort(work.begin(), work.end());
    EXPECT_LE(work[work.size() * 99 / 100], frame_work_budget_us) << "p99 of the main loop's work, us";
    std::printf("main loop's work during a run: %zu iterations, p50 %lld us, p99 %lld us, most %lld us\n",
                work.size(), static_cast<long long>(work[work.size() / 2]),
                static_cast<long long>(work[work.size() * 99 / 100]), static_cast<long long>(work.back()));
    gtk_button_clicked(GTK_BUTTON(cancel));
    pump();
    EXPECT_EQ(result_text(), "Cancelled.");
    EXPECT_FALSE(gtk_widget_get_visible(progress));
    EXPECT_TRUE(ui.views.spread.empty());

    // A short run: its yield beside the button, its spread in the record,
    // its figures and grade table under the realisation.
    gtk_entry_set_text(GTK_ENTRY(runs), "300");
    testing::internal::CaptureStdout();
    gtk_button_clicked(GTK_BUTTON(start));
    EXPECT_TRUE(pump_until([] { return result_text().rfind("300 runs: yield ", 0) == 0; })) << result_text();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ui.views.spread.low.size(), static_cast<std::size_t>(grid_points));
    std::vector<std::string> texts;
    for (GtkWidget *w : all_under(ui.as_built))
        if (GTK_IS_LABEL(w)) texts.push_back(gtk_label_get_text(GTK_LABEL(w)));
    for (const char *part : {"Monte Carlo: 300 runs", "-3 dB frequency (Hz)", "Yield by grade", "10%", "S(f0)"})
        EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                               [&](const std::string &t) { return t.find(part) != std::string::npos; }),
                  texts.end())
            << part;

    // The histogram of a chosen figure: the -3 dB frequency at first, the others by its selector.
    GtkWidget *histogram = nullptr, *figure = nullptr;
    for (GtkWidget *w : all_under(ui.as_built)) {
        if (GTK_IS_DRAWING_AREA(w)) histogram = w;
        if (GTK_IS_COMBO_BOX(w)) figure = w;
    }
    ASSERT_NE(histogram, nullptr);
    ASSERT_NE(figure, nullptr);
    gchar *chosen = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(figure));
    EXPECT_STREQ(chosen, "-3 dB frequency (Hz)");
    g_free(chosen);
    gtk_combo_box_set_active(GTK_COMBO_BOX(figure), 2);
    pump();

    // Another command on the same circuit and tolerances keeps the spread; a new synthesis drops it.
    press(ui.f_button);
    EXPECT_FALSE(ui.views.spread.empty());
    press(ui.s_button);
    EXPECT_TRUE(ui.views.spread.empty());
    select_text(after("Resistors' tolerance"), "None");
    select_text(after("Capacitors' tolerance"), "None");
    gtk_expander_set_expanded(GTK_EXPANDER(expander()), FALSE);
}

}  // namespace
