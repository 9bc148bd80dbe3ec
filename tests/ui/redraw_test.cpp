// What the screen shows of the plot after a slider drag, and after a part of
// it is uncovered and redrawn alone, is what a redraw of the whole area
// shows, in every view with a slider.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support.h"

namespace {

// The drawing area's pixels as the screen shows them, with whatever lies
// over them.
std::vector<unsigned char> on_screen() {
    const int width = gtk_widget_get_allocated_width(ui.Area1), height = gtk_widget_get_allocated_height(ui.Area1);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(ui.Area1), &x, &y);
    GdkPixbuf *p = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
    EXPECT_NE(p, nullptr);
    std::vector<unsigned char> pixels;
    if (p == nullptr) return pixels;
    const int stride = gdk_pixbuf_get_rowstride(p), n = gdk_pixbuf_get_n_channels(p);
    const guchar *data = gdk_pixbuf_get_pixels(p);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            for (int c = 0; c < 3; c++) pixels.push_back(data[y * stride + x * n + c]);
    g_object_unref(p);
    return pixels;
}

int differing(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b, int width, std::string &where) {
    int n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
            if (n++ == 0) where = std::to_string(i / 3 % width) + "," + std::to_string(i / 3 / width);
        }
    return n + static_cast<int>(a.size() != b.size());
}

// The pointer to a point of the widget, as a user moves it there.
void point_at(GtkWidget *w, int x, int y) {
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(w), &ox, &oy);
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    if (!gtk_widget_get_has_window(w)) ox += a.x, oy += a.y;
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_device_warp(pointer, gdk_screen_get_default(), ox + x, oy + y);
    pump(5);
}

void redraw_all() {
    gdk_window_invalidate_rect(gtk_widget_get_window(ui.Area1), nullptr, TRUE);
    pump();
}

bool tooltip_shown() {
    bool shown = false;
    GList *all = gtk_window_list_toplevels();
    for (GList *l = all; l != nullptr; l = l->next)
        shown |= gtk_window_get_window_type(GTK_WINDOW(l->data)) == GTK_WINDOW_POPUP &&
                 gtk_widget_get_mapped(GTK_WIDGET(l->data));
    g_list_free(all);
    return shown;
}

// The main loop run for a while, whatever happens meanwhile.
void run_for(int ms) {
    const gint64 end = g_get_monotonic_time() + ms * 1000;
    pump_until([end] { return g_get_monotonic_time() >= end; });
}

constexpr int past_hover_delay_ms = 700;    // GTK shows a tooltip after 500 ms

struct view_case {
    GtkWidget *const *command, *const *toggle;
};

// A drag as a user makes it, the pointer following the slider's knob, and the
// pointer left resting on the slider: the plot then shows what a full redraw
// shows, nothing over it (the slider's tooltip, which GTK puts over the
// plot's top band, shows only until the slider moves), and so does a redraw
// of a few bands of it alone, as uncovering them asks for.
TEST(Redraws, ADragLeavesWhatAFullRedrawLeaves) {
    controls c = lowpass_1k();
    c.type2 = "Chebyshev";
    c.order = "5";
    set_controls(c);
    const view_case views[] = {{&ui.f_button, &ui.linear_button}, {&ui.f_button, &ui.log_button},
                               {&ui.t_button, &ui.simulated_button}, {&ui.t_button, &ui.exact_button}};
    for (const view_case &v : views) {
        press(*v.command);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(*v.toggle), TRUE);
        pump();
        SCOPED_TRACE("view " + std::to_string(static_cast<int>(ui.shown)));
        const int width = gtk_widget_get_allocated_width(ui.Area1);
        const int slider_width = gtk_widget_get_allocated_width(ui.scale1);
        const int slider_middle = gtk_widget_get_allocated_height(ui.scale1) / 2;
        auto knob = [&](double at) { return slider_width / 40 + static_cast<int>(at * slider_width / 1050); };
        // The tooltip does not depend on the view: its showing is tried once.
        const bool hover = &v == views;
        point_at(ui.window1, 5, 5);
        point_at(ui.scale1, knob(0), slider_middle);
        if (hover) {
            EXPECT_TRUE(pump_until(tooltip_shown)) << "before the slider moves";
        }
        for (double at = 0; at <= 700; at += 70) {
            gtk_adjustment_set_value(ui.scale_adj1, at);
            point_at(ui.scale1, knob(at), slider_middle);
        }
        if (hover) run_for(past_hover_delay_ms);
        pump();
        EXPECT_FALSE(tooltip_shown());
        std::vector<unsigned char> dragged = on_screen();
        cairo_region_t *r = cairo_region_create();
        for (GdkRectangle band : {GdkRectangle{100, 3, 350, 45}, GdkRectangle{20, 0, 30, 20}, GdkRectangle{300, 60, 200, 15}})
            cairo_region_union_rectangle(r, &band);
        gdk_window_invalidate_region(gtk_widget_get_window(ui.Area1), r, TRUE);
        cairo_region_destroy(r);
        pump();
        std::vector<unsigned char> uncovered = on_screen();
        point_at(ui.window1, 5, 5);    // away from the graphics window
        redraw_all();
        std::vector<unsigned char> full = on_screen();
        std::string where;
        EXPECT_EQ(differing(dragged, full, width, where), 0) << "after the drag, at " << where;
        EXPECT_EQ(differing(uncovered, full, width, where), 0) << "bands redrawn alone, at " << where;
    }
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.linear_button), TRUE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(ui.simulated_button), TRUE);
}

}  // namespace
