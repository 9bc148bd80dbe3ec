/*
 * Runs a Monte Carlo analysis on a background thread and shows its outcome in the control window.
 * A press of the button reaches start, which checks the entries, copies what the run needs into a
 * job and launches its worker. A timer on the main loop then calls poll, which reads the job's
 * atomics and, once the worker is done, lets finish_job join it and publish the results. The
 * callbacks share w: a non-null w.running means a run is in progress, and there is one at a time.
 * monte_carlo_controls has to fill w before a run can start.
 */
#include "ui/Monte_carlo_run.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/Calcs.h"
#include "circuits/Grade_table.h"
#include "circuits/Histogram.h"
#include "engine/Log_response.h"
#include "circuits/Monte_carlo.h"
#include "io/Number_format.h"
#include "ui/Tolerance_section.h"
#include "io/Engineering_format.h"
#include "ui/Window_widgets.h"

namespace {

constexpr const char *needs_tolerance = "Set a tolerance first.";
constexpr const char *needs_circuit = "The Monte Carlo runs need an op-amp circuit: Sallen and Key, Rauch or State variable.";
constexpr const char *not_runs = "Runs: a whole number from 1 to 1000000.";
constexpr guint poll_ms = 50;
// In microseconds, the unit of g_get_monotonic_time, whereas poll_ms is in milliseconds.
constexpr gint64 quiet_us = 100000;  // a shorter run shows no progress bar
constexpr int histogram_bins = 40;
constexpr int histogram_width = 420, histogram_height = 140;

// The figures a histogram shows, as the JSON names them.
struct figure_choice {
    const char *caption;
    // A pointer to member, so that the worker can pull out any of the figures with the same loop.
    double run_figures::*figure;
};
// The order is shared: entry k is line k of the selector and fills histograms::of[k].
constexpr figure_choice figure_choices[] = {{"Pass-band gain (dB)", &run_figures::passband_gain_db},
                                            {"-3 dB frequency (Hz)", &run_figures::f3db},
                                            {"Margin (dB)", &run_figures::margin_db}};
// Must match the entries of figure_choices: the selector lists that whole table, and a choice
// beyond this count would index past histograms::of.
constexpr int figure_count = 3;

// What a histogram view paints: the bins of each figure and the one chosen.
struct histograms {
    histogram of[figure_count];
    // Index 1 is the -3 dB frequency, the figure a new view opens on.
    int chosen = 1;
};

// What the workers share with the main loop: written by them, read by it.
struct job {
    monte_carlo_plan plan;
    tolerances tol;
    monte_carlo_options options;
    // The main loop sets cancel, and options carries its address to the worker. The worker stores
    // finished last, after the results, the bins and the grades are written.
    std::atomic<bool> cancel{false}, finished{false};
    std::atomic<long> done{0};
    monte_carlo_result result;
    std::vector<grade_yield> grades;
    histograms spread;
    // Joined by finish_job before the job is destroyed; destroying a std::thread that is still
    // joinable ends the program.
    std::thread worker;
};

struct widgets_of_run {
    GtkWidget *runs, *button, *progress, *cancel, *result;
    monte_carlo_hooks hooks;
    // Owns the job. The worker holds a plain pointer to it, which stays good because moving the
    // unique_ptr does not move the job.
    std::unique_ptr<job> running;
    gint64 started;
    // The timer's source id, 0 when no timer runs.
    guint poll;
} w;

void say(const std::string &text) { gtk_label_set_text(GTK_LABEL(w.result), text.c_str()); }


std::string yield_line(const monte_carlo_result &m) {
    return std::to_string(m.runs) + " runs: yield " + percent_figure(m.yield) + " (" + percent_figure(m.yield_low) + " to " +
           percent_figure(m.yield_high) + ")";
}

// Bars of the chosen figure's bins over its range, the range's ends below.
gboolean paint_histogram(GtkWidget *area, cairo_t *cr, gpointer data) {
    const histograms &h = *static_cast<const histograms *>(data);
    const histogram &bins = h.of[h.chosen];
    const double width = gtk_widget_get_allocated_width(area), height = gtk_widget_get_allocated_height(area);
    // The bottom 14 pixels hold the range's ends: an area 140 high leaves 126 for the bars.
    const double label = 14, plot = height - label;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    long most = 0;
    for (long c : bins.counts) most = std::max(most, c);
    // With nothing counted the area stays white, and the division by most below is not reached.
    if (most == 0) return TRUE;
    // An area 420 wide with 40 bins gives 10.5 pixels a bin.
    const double bar = width / static_cast<double>(bins.counts.size());
    cairo_set_source_rgb(cr, 0.2, 0.55, 0.25);
    for (std::size_t i = 0; i < bins.counts.size(); i++) {
        // Scaled to the fullest bin: with 126 pixels of plot, a bin holding half as many as the
        // fullest stands 63 high.
        const double tall = plot * static_cast<double>(bins.counts[i]) / static_cast<double>(most);
        // One pixel is left between bars, so a 10.5 pixel bin draws 9.5; the floor of 1 keeps bars
        // visible when bins get narrow.
        cairo_rectangle(cr, i * bar + 0.5, plot - tall, std::max(1.0, bar - 1), tall);
    }
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, 2, height - 3);
    cairo_show_text(cr, general(bins.low).c_str());
    const std::string high = general(bins.high);
    cairo_text_extents_t e;
    // The text's advance is needed to end the upper label 2 pixels from the right edge.
    cairo_text_extents(cr, high.c_str(), &e);
    cairo_move_to(cr, width - e.x_advance - 2, height - 3);
    cairo_show_text(cr, high.c_str());
    return TRUE;
}

// Changes the view's own copy, the same object paint_histogram receives, so the queued redraw
// shows the new figure. No active line gives -1, which becomes the first figure.
void figure_chosen(GtkComboBox *combo, gpointer area) {
    auto *h = static_cast<histograms *>(g_object_get_data(G_OBJECT(area), "histograms"));
    h->chosen = std::max(0, gtk_combo_box_get_active(combo));
    gtk_widget_queue_draw(GTK_WIDGET(area));
}

void free_histograms(gpointer data) { delete static_cast<histograms *>(data); }

// A figure's distribution: a selector of the figure over its histogram.
GtkWidget *histogram_view(const histograms &spread) {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    GtkWidget *combo = gtk_combo_box_text_new();
    for (const figure_choice &f : figure_choices) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), f.caption);
    // A copy, because finish_job destroys the job, and its bins with it, while this view stays on
    // screen.
    auto *owned = new histograms(spread);
    // Set before "changed" is connected, so figure_chosen does not run while the area is still to
    // be made.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), owned->chosen);
    GtkWidget *area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, histogram_width, histogram_height);
    // The area owns the copy and frees it through free_histograms when it goes, so the pointer
    // given to the draw handler lasts as long as the area.
    g_object_set_data_full(G_OBJECT(area), "histograms", owned, free_histograms);
    g_signal_connect(area, "draw", G_CALLBACK(paint_histogram), owned);
    g_signal_connect(combo, "changed", G_CALLBACK(figure_chosen), area);
    gtk_box_pack_start(GTK_BOX(box), combo, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), area, FALSE, FALSE, 0);
    return box;
}

// The figures' percentiles, a histogram of a chosen one, then the yield of
// each resistor grade (rows) with each capacitor grade (columns).
GtkWidget *details_of(const monte_carlo_result &m, const std::vector<grade_yield> &grades,
                      const histograms &spread) {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    gtk_box_pack_start(GTK_BOX(box), text_cell("Monte Carlo: " + yield_line(m), bold_markup), FALSE, FALSE, 0);
    GtkWidget *figures = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(figures), 12);
    int row = 0, column = 0;
    // The empty heading stands over the column of names.
    for (const char *h : {"", "5 %", "50 %", "95 %"}) gtk_grid_attach(GTK_GRID(figures), text_cell(h, italic_markup), column++, 0, 1, 1);
    const std::pair<const char *, const spread_percentiles *> rows[] = {
        {"pass-band gain (dB)", &m.gain}, {"-3 dB frequency (Hz)", &m.f3db}, {"margin (dB)", &m.margin}};
    for (const auto &[name, p] : rows) {
        row++;
        column = 0;
        for (const std::string &t : {std::string(name), general(p->p5), general(p->p50), general(p->p95)})
            gtk_grid_attach(GTK_GRID(figures), text_cell(t), column++, row, 1, 1);
    }
    gtk_box_pack_start(GTK_BOX(box), figures, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), histogram_view(spread), FALSE, FALSE, 4);
    if (grades.empty()) return box;
    gtk_box_pack_start(GTK_BOX(box), text_cell("Yield by grade: resistors down, capacitors across", italic_markup),
                       FALSE, FALSE, 4);
    GtkWidget *table = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(table), 12);
    // The grades are held in percent and divided down to a fraction for percent_text: 5 is passed
    // as 0.05.
    for (int c = 0; c < capacitor_grade_count; c++)
        gtk_grid_attach(GTK_GRID(table), text_cell(percent_text(capacitor_grades[c] / 100), italic_markup), c + 1, 0, 1, 1);
    // The grades lie flat, one resistor grade after another: with 4 capacitor grades, r = 2 and c
    // = 1 read element 9. The + 1 in the cell positions leaves room for the headings.
    for (int r = 0; r < resistor_grade_count; r++) {
        gtk_grid_attach(GTK_GRID(table), text_cell(percent_text(resistor_grades[r] / 100), italic_markup), 0, r + 1, 1, 1);
        for (int c = 0; c < capacitor_grade_count; c++)
            gtk_grid_attach(GTK_GRID(table), text_cell(percent_figure(grades[r * capacitor_grade_count + c].yield)), c + 1, r + 1, 1, 1);
    }
    gtk_box_pack_start(GTK_BOX(box), table, FALSE, FALSE, 0);
    return box;
}

// Puts the controls back to idle. When poll ends the run it has already zeroed w.poll, so its
// source is not removed here as well as by its return value.
void stop_polling() {
    if (w.poll != 0) g_source_remove(w.poll);
    w.poll = 0;
    gtk_widget_hide(w.progress);
    gtk_widget_hide(w.cancel);
    gtk_widget_set_sensitive(w.button, TRUE);
}

// Joins the worker first, which blocks the main loop until it returns; after that the job's
// results can be read without locks. With keep false they are dropped, even if the run had
// completed.
void finish_job(bool keep) {
    if (!w.running) return;
    w.running->worker.join();
    if (keep && !w.running->result.cancelled) {
        // Moved into the record before the finished hook is called, since that hook redraws what
        // shows the spread.
        window_widgets().views.spread = std::move(w.running->result.envelope);
        say(yield_line(w.running->result));
        w.hooks.finished(details_of(w.running->result, w.running->grades, w.running->spread));
    } else {
        say("Cancelled.");
    }
    w.running.reset();
    stop_polling();
}

// Runs on the main loop, so it may touch the widgets. w.running is set whenever it fires: start
// stores the job before adding the timer, and finish_job takes both away together.
gboolean poll(gpointer) {
    job &j = *w.running;
    if (j.finished.load()) {
        w.poll = 0;  // removed by returning FALSE
        finish_job(true);
        return G_SOURCE_REMOVE;
    }
    if (g_get_monotonic_time() - w.started >= quiet_us) {
        gtk_widget_show(w.progress);
        gtk_widget_show(w.cancel);
        const double runs = static_cast<double>(j.options.runs);
        // 250 of 1000 runs give 0.25. The clamp holds the fraction within the bar's range, as the
        // grade table is handed the same progress callback.
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(w.progress), std::min(1.0, j.done.load() / runs));
    }
    return G_SOURCE_CONTINUE;
}

void start(GtkWidget *, gpointer) {
    // An earlier run ends first: w holds a single job, and synthesise below is about to renew the
    // record.
    cancel_monte_carlo();
    const std::string text = gtk_entry_get_text(GTK_ENTRY(w.runs));
    long runs = default_runs;
    // An empty entry stands for default_runs. Otherwise the number must take up the whole text:
    // "12a" stops at the "a" and is refused, as is "abc", where nothing is read.
    if (!text.empty()) {
        char *end = nullptr;
        runs = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str() || *end != '\0' || runs < 1 || runs > most_runs) return say(not_runs);
    }
    // Asked before synthesising, so that a missing tolerance leaves the present design as it is.
    if (!read_tolerances(read_tolerance_widgets()).any()) return say(needs_tolerance);
    if (!w.hooks.synthesise()) return say(needs_circuit);
    auto j = std::make_unique<job>();
    const log_span span = log_span_of(filter);
    std::vector<double> hz(grid_points);
    for (int i = 0; i < grid_points; i++) hz[i] = log_frequency(span, i);
    // Taken from the record after synthesise has filled it. The plan and tolerances are kept in
    // the job, so the worker's code below works from its own copies.
    j->plan = plan_of(filter, hz);
    j->tol = filter.tol;
    j->options.runs = runs;
    // One core left to the main loop: the window stays responsive.
    j->options.threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    j->options.envelope = true;
    j->options.keep_figures = true;  // for the histograms, then dropped
    j->options.cancel = &j->cancel;
    job *p = j.get();
    // May be called off the main loop, so it stores a number and leaves the bar to poll.
    j->options.progress = [p](long done) { p->done.store(done); };
    j->worker = std::thread([p] {
        p->result = monte_carlo(p->plan, p->tol, p->options);
        // A cancelled run gets neither bins nor grades; finish_job checks the same flag before it
        // shows them.
        if (!p->result.cancelled) {
            for (int k = 0; k < figure_count; k++) {
                std::vector<double> v;
                v.reserve(p->result.figures.size());
                for (const run_figures &f : p->result.figures) v.push_back(f.*(figure_choices[k].figure));
                p->spread.of[k] = histogram_of(v, histogram_bins);
            }
            p->result.figures = {};
            // Runs under the same options, hence the same cancel flag. A cancel arriving here
            // leaves result.cancelled false, and it is finish_job(false) that discards the result.
            p->grades = grade_table(p->plan, p->tol, p->options);
        }
        p->finished.store(true);
    });
    w.running = std::move(j);
    w.started = g_get_monotonic_time();
    gtk_widget_set_sensitive(w.button, FALSE);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(w.progress), 0);
    say("Running\u2026");
    w.poll = g_timeout_add(poll_ms, poll, nullptr);
}

void cancel_clicked(GtkWidget *, gpointer) { cancel_monte_carlo(); }

}  // namespace

// When it returns, the worker has been joined and the job and timer are gone, so the caller may
// change the record. It waits for the worker to notice the flag.
void cancel_monte_carlo() {
    if (!w.running) return;
    w.running->cancel.store(true);
    finish_job(false);
}

GtkWidget *monte_carlo_controls(monte_carlo_hooks hooks) {
    w.hooks = hooks;
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new("Monte Carlo runs"), FALSE, FALSE, 0);
    w.runs = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(w.runs), std::to_string(default_runs).c_str());
    gtk_widget_set_tooltip_text(w.runs, "How many boards to draw from the tolerances, 1 to 1000000");
    gtk_box_pack_start(GTK_BOX(box), w.runs, FALSE, FALSE, 0);
    w.button = gtk_button_new_with_label("Monte Carlo");
    gtk_widget_set_tooltip_text(w.button, "Synthesise, then run the circuit as built with values drawn from the "
                                          "tolerances: the yield, the spread in the logarithmic view and each "
                                          "grade's yield");
    gtk_box_pack_start(GTK_BOX(box), w.button, FALSE, FALSE, 0);
    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    w.progress = gtk_progress_bar_new();
    w.cancel = gtk_button_new_with_label("Cancel");
    gtk_box_pack_start(GTK_BOX(row), w.progress, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(row), w.cancel, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
    w.result = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(w.result), 0);
    gtk_label_set_line_wrap(GTK_LABEL(w.result), TRUE);
    gtk_box_pack_start(GTK_BOX(box), w.result, FALSE, FALSE, 0);
    g_signal_connect(w.button, "clicked", G_CALLBACK(start), nullptr);
    g_signal_connect(w.cancel, "clicked", G_CALLBACK(cancel_clicked), nullptr);
    // Keeps a gtk_widget_show_all on the window from revealing the bar and Cancel; poll shows them
    // by name once a run has lasted long enough.
    gtk_widget_set_no_show_all(w.progress, TRUE);
    gtk_widget_set_no_show_all(w.cancel, TRUE);
    return box;
}
