#ifndef TARNWICK_UI_TEST_SUPPORT_H
#define TARNWICK_UI_TEST_SUPPORT_H

#include <string>

#include "plots/plot_support.h"
#include "ui/Window_widgets.h"
#include "ui/tarnwick.h"
#include "ui/Toolkit_tuning.h"

// The interface's widgets and window state.
extern const ui_widgets &ui;

// Runs the main loop until nothing has happened for a while, so that queued
// redraws and X round trips have landed.
void pump(int quiet_ms = 80);

// Runs the main loop until `done` or five seconds have passed: while a file
// chooser is open the loop never goes quiet.
template <typename F>
bool pump_until(F done) {
    const gint64 give_up = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < give_up)
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    return done();
}

// A third-order Butterworth low-pass at 1 kHz, Sallen and Key.
controls lowpass_1k();

// Clicks a command button as a user would, its standard output dropped.
void press(GtkWidget *button);

// Puts the selectors and entries to the given texts, as a user would.
void set_controls(const controls &c);
void set_selector(GtkWidget *selector, const char *text);
bool shown(GtkWidget *w);

// What build_ui left on screen, taken before any test ran.
struct startup_state {
    bool controls, graphics, realisation;
    bool labelS, samplingfreq, labelR, ripple, labelB, bandwidth;
    std::string dstring;
};
extern startup_state startup;

#endif
