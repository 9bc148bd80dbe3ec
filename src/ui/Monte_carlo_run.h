#ifndef TARNWICK_MONTE_CARLO_RUN_H
#define TARNWICK_MONTE_CARLO_RUN_H

#include <gtk/gtk.h>

// The control window's Monte Carlo run: a "Runs" entry, the button, and,
// for a run that lasts more than about 100 ms, a progress bar with Cancel.
// The runs go on worker threads; the main loop polls them, and only it
// touches the record and the widgets. `synthesise` presses "Synth" first
// (true when the record then holds a circuit as built); `finished` redraws
// what shows the record's spread and shows `details`, the run's figures and
// each grade's yield.
struct monte_carlo_hooks {
    bool (*synthesise)();
    void (*finished)(GtkWidget *details);
};
GtkWidget *monte_carlo_controls(monte_carlo_hooks hooks);

// Any other command cancels a run in progress: its circuit is gone.
void cancel_monte_carlo();

#endif
