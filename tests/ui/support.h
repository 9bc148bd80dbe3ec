#ifndef TARNWICK_UI_TEST_SUPPORT_H
#define TARNWICK_UI_TEST_SUPPORT_H

#include <cairo.h>

#include <string>

#include "cli/Design_command.h"
#include "ui/Drawing.h"
#include "engine/Step_exact_file.h"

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

std::string read_file(const std::string &path);
int count_lines(const std::string &path);

// A third-order Butterworth low-pass at 1 kHz, Sallen and Key.
controls lowpass_1k();

// Clicks a command button as a user would, its standard output dropped.
void press(GtkWidget *button);

// Puts the selectors and entries to the given texts, as a user would.
void set_controls(const controls &c);
void set_selector(GtkWidget *selector, const char *text);
bool shown(GtkWidget *w);

// Pixels of an image surface, 0..255 per channel.
struct pixel {
    int r, g, b;
};
pixel pixel_at(cairo_surface_t *s, int x, int y);
// Some pixel of the area_px square within r of (x, y) (pixels) passes the test.
bool near(cairo_surface_t *s, double x, double y, int r, bool (*ok)(pixel));

// The area a plot is laid out for in these tests, and the one mapping from
// user units to its pixels: one pixel of offset, 75 pixels to the unit.
constexpr int area_px = 750;
inline double px(double user) { return 1 + 75 * user; }

// What build_ui left on screen, taken before any test ran.
struct startup_state {
    bool controls, graphics, realisation;
    bool labelS, samplingfreq, labelR, ripple, labelB, bandwidth;
    std::string dstring;
};
extern startup_state startup;

#endif
