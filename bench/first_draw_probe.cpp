// A GTK module (loaded through GTK_MODULES) that measures a program from the
// outside: the moment its first top-level window has been painted and its
// peak resident set (VmHWM). It is loaded the same way into the program and
// into the minimal reference, so both carry the same cost.
//
// Environment:
//   TARNWICK_PROBE_OUT      file that receives "key value" lines (appended)
//   TARNWICK_PROBE_SESSION  "1": after the first paint, design an order-10
//                           filter through the control window's own widgets,
//                           let every plot and the realisation window paint,
//                           and record the peak memory after each;
//                           "drag": design it, show its step plot and move the
//                           slider across it, recording each frame from its
//                           before-paint to its after-paint phase: the work,
//                           as the main thread's processor time, and the wall
//                           time, which adds the waits for the X server
// At the first paint it also records the OpenGL libraries mapped.
// The process ends (status 0) once the last value is written.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr guint watchdog_seconds = 30;

const char *out_path = nullptr;
bool session = false;
bool drag = false;
bool first_paint_seen = false;

// The slider's positions in one drag across the plot, and each frame's work.
constexpr int drag_frames = 200;
int drag_frame = -1;   // -1: the step plot's first paint is awaited
gint64 frame_started = 0, frame_cpu_started = 0;
std::vector<gint64> frame_work_ns, frame_wall_ns;
GtkAdjustment *slider = nullptr;

// The design made before the plots: a Butterworth low-pass of order 10 at 1 kHz.
constexpr int butterworth_entry = 1;
constexpr const char *design_frequency = "1000";
constexpr const char *design_order = "10";

// Each step presses one command button and waits for what it shows to paint.
struct step {
    const char *button;
    const char *key;
    bool plot;  // the graphics window's drawing area, else the realisation window
};
const step steps[] = {
    {"s-plane", "hwm_kib_after_splane", true},
    {"Time", "hwm_kib_after_time", true},
    {"Freq", "hwm_kib_after_freq", true},
    {"Synth", "hwm_kib_after_synth", false},
};
constexpr std::size_t step_count = sizeof steps / sizeof steps[0];
std::size_t next_step = 0;
bool awaiting_paint = true;  // the first paint, then each step's

struct controls {
    std::vector<GtkWidget *> combos;
    std::vector<GtkWidget *> entries;
    std::vector<GtkWidget *> buttons;
} found;

gint64 clock_ns(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<gint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

gint64 monotonic_ns() { return clock_ns(CLOCK_MONOTONIC); }
gint64 thread_cpu_ns() { return clock_ns(CLOCK_THREAD_CPUTIME_ID); }

void report(const char *key, const std::string &value) {
    if (!out_path) return;
    const std::string line = std::string(key) + " " + value + "\n";
    const int fd = open(out_path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

std::string vm_hwm_kib() {
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f) return "0";
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return std::to_string(kib);
}

// The OpenGL libraries in this process's maps, one name each.
std::string opengl_libraries() {
    static const char *const gl[] = {"/libGL", "/libEGL", "/libGLX", "/libGLdispatch", "/libLLVM", "/libgallium",
                                     "_dri.so"};
    std::ifstream maps("/proc/self/maps");
    std::string line, found;
    while (std::getline(maps, line)) {
        const std::string name = line.substr(line.rfind(' ') + 1);
        for (const char *g : gl)
            if (name.find(g) != std::string::npos && found.find(name) == std::string::npos) found += name + ",";
    }
    return found;
}

void finish(int status) {
    report("done", std::to_string(status));
    _exit(status);
}

gboolean watchdog(gpointer) {
    report("error", "timeout");
    finish(3);
    return G_SOURCE_REMOVE;
}

void collect(GtkWidget *widget) {
    if (GTK_IS_COMBO_BOX_TEXT(widget)) found.combos.push_back(widget);
    else if (GTK_IS_ENTRY(widget)) found.entries.push_back(widget);
    else if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget))) found.buttons.push_back(widget);
    if (!GTK_IS_CONTAINER(widget) || GTK_IS_COMBO_BOX(widget)) return;
    GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList *c = children; c; c = c->next) collect(GTK_WIDGET(c->data));
    g_list_free(children);
}

GtkWidget *button_labelled(const char *label) {
    for (GtkWidget *b : found.buttons)
        if (std::strcmp(gtk_button_get_label(GTK_BUTTON(b)), label) == 0) return b;
    return nullptr;
}

// Class, response, circuit selectors; Freq, SamplingFreq, Order, Ripple,
// Bandwidth entries, in packing order (controls added later come after them).
bool enter_design() {
    if (found.combos.size() < 3 || found.entries.size() < 5) return false;
    gtk_combo_box_set_active(GTK_COMBO_BOX(found.combos[1]), butterworth_entry);
    gtk_entry_set_text(GTK_ENTRY(found.entries[0]), design_frequency);
    gtk_entry_set_text(GTK_ENTRY(found.entries[2]), design_order);
    return true;
}

gboolean run_next_step(gpointer) {
    if (next_step == step_count) finish(0);
    GtkWidget *button = button_labelled(steps[next_step].button);
    if (!button) {
        report("error", std::string("no button ") + steps[next_step].button);
        finish(4);
    }
    awaiting_paint = true;
    gtk_button_clicked(GTK_BUTTON(button));
    return G_SOURCE_REMOVE;
}

void start_session(GtkWidget *control_window) {
    collect(control_window);
    // The reference programs have nothing behind their buttons.
    if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(control_window)), "tarnwick controls") != 0 || !enter_design())
        finish(0);
    if (drag) next_step = 1;          // "Time" alone
    g_idle_add(run_next_step, nullptr);
}

GtkAdjustment *find_slider() {
    GList *windows = gtk_window_list_toplevels();
    GtkAdjustment *found_adjustment = nullptr;
    for (GList *w = windows; w && !found_adjustment; w = w->next) {
        std::vector<GtkWidget *> pending = {GTK_WIDGET(w->data)};
        while (!pending.empty() && !found_adjustment) {
            GtkWidget *widget = pending.back();
            pending.pop_back();
            if (GTK_IS_SCALE(widget)) found_adjustment = gtk_range_get_adjustment(GTK_RANGE(widget));
            if (!GTK_IS_CONTAINER(widget)) continue;
            GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList *c = children; c; c = c->next) pending.push_back(GTK_WIDGET(c->data));
            g_list_free(children);
        }
    }
    g_list_free(windows);
    return found_adjustment;
}

void before_paint(GdkFrameClock *, gpointer) {
    frame_started = monotonic_ns();
    frame_cpu_started = thread_cpu_ns();
}

// Up to the largest value the adjustment takes (its upper bound less a page).
gboolean move_slider(gpointer) {
    const double lower = gtk_adjustment_get_lower(slider);
    const double highest = gtk_adjustment_get_upper(slider) - gtk_adjustment_get_page_size(slider);
    gtk_adjustment_set_value(slider, lower + (highest - lower) * (drag_frame + 1) / drag_frames);
    return G_SOURCE_REMOVE;
}

void report_percentiles(const char *what, std::vector<gint64> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double share) { return v[static_cast<std::size_t>(share * (v.size() - 1) + 0.5)]; };
    const std::string key = std::string("drag_") + what;
    report((key + "_p50_ns").c_str(), std::to_string(at(0.5)));
    report((key + "_p99_ns").c_str(), std::to_string(at(0.99)));
    report((key + "_max_ns").c_str(), std::to_string(v.back()));
}

void report_drag() {
    report("drag_frames", std::to_string(frame_work_ns.size()));
    report_percentiles("work", frame_work_ns);
    report_percentiles("wall", frame_wall_ns);
    finish(0);
}

// Each frame of the graphics window after the step plot is up: one slider
// position per frame, the work of the frame recorded once it is painted.
void drag_after_paint(GdkFrameClock *, gpointer) {
    if (drag_frame >= 0 && frame_started != 0) {
        frame_work_ns.push_back(thread_cpu_ns() - frame_cpu_started);
        frame_wall_ns.push_back(monotonic_ns() - frame_started);
    }
    frame_started = 0;
    if (++drag_frame == drag_frames) report_drag();
    g_idle_add_full(G_PRIORITY_LOW, move_slider, nullptr, nullptr);
}

void start_drag(GtkWidget *area) {
    slider = find_slider();
    GdkFrameClock *clock = gtk_widget_get_frame_clock(area);
    if (!slider || !clock) {
        report("error", "no slider or frame clock");
        finish(4);
    }
    g_signal_connect(clock, "before-paint", G_CALLBACK(before_paint), nullptr);
    g_signal_connect_after(clock, "after-paint", G_CALLBACK(drag_after_paint), nullptr);
}

// Runs once the frame in which the awaited widget was drawn has been painted.
void after_paint(GdkFrameClock *clock, gpointer widget) {
    g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(after_paint), widget);
    if (!first_paint_seen) {
        first_paint_seen = true;
        report("first_paint_ns", std::to_string(monotonic_ns()));
        report("window", gtk_window_get_title(GTK_WINDOW(widget)) ? gtk_window_get_title(GTK_WINDOW(widget)) : "");
        report("hwm_kib_start", vm_hwm_kib());
        report("opengl_libraries", opengl_libraries());
        if (!session) finish(0);
        start_session(GTK_WIDGET(widget));
        return;
    }
    if (drag) {   // the step plot is up: the drag begins
        start_drag(GTK_WIDGET(widget));
        drag_after_paint(clock, nullptr);
        return;
    }
    report(steps[next_step].key, vm_hwm_kib());
    next_step++;
    g_idle_add_full(G_PRIORITY_LOW, run_next_step, nullptr, nullptr);
}

bool is_awaited(GtkWidget *widget) {
    if (!awaiting_paint) return false;
    if (!first_paint_seen) return GTK_IS_WINDOW(widget);
    if (next_step == step_count) return false;
    if (steps[next_step].plot) return GTK_IS_DRAWING_AREA(widget);
    return GTK_IS_WINDOW(widget) && g_strcmp0(gtk_window_get_title(GTK_WINDOW(widget)), "Realisation") == 0;
}

gboolean on_any_draw(GSignalInvocationHint *, guint, const GValue *params, gpointer) {
    GtkWidget *widget = GTK_WIDGET(g_value_get_object(&params[0]));
    if (!is_awaited(widget)) return TRUE;
    GdkFrameClock *clock = gtk_widget_get_frame_clock(widget);
    if (!clock) return TRUE;
    awaiting_paint = false;
    g_signal_connect(clock, "after-paint", G_CALLBACK(after_paint), widget);
    return TRUE;
}

gboolean let_draw_be_emitted(GtkWidget *, cairo_t *, gpointer) { return FALSE; }

// GTK emits "draw" only to widgets that have a handler for it, so the
// emission hook would miss the windows: give each one a handler as it maps.
gboolean on_any_map(GSignalInvocationHint *, guint, const GValue *params, gpointer) {
    GtkWidget *widget = GTK_WIDGET(g_value_get_object(&params[0]));
    if (!GTK_IS_WINDOW(widget) || g_object_get_data(G_OBJECT(widget), "first-draw-probe")) return TRUE;
    g_object_set_data(G_OBJECT(widget), "first-draw-probe", widget);
    g_signal_connect(widget, "draw", G_CALLBACK(let_draw_be_emitted), nullptr);
    return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint *, gchar ***) {
    out_path = std::getenv("TARNWICK_PROBE_OUT");
    drag = g_strcmp0(std::getenv("TARNWICK_PROBE_SESSION"), "drag") == 0;
    session = drag || g_strcmp0(std::getenv("TARNWICK_PROBE_SESSION"), "1") == 0;
    g_type_class_ref(GTK_TYPE_WIDGET);  // its signals exist once the class is initialised
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, on_any_map, nullptr, nullptr);
    g_signal_add_emission_hook(g_signal_lookup("draw", GTK_TYPE_WIDGET), 0, on_any_draw, nullptr, nullptr);
    g_timeout_add_seconds(watchdog_seconds, watchdog, nullptr);
}
