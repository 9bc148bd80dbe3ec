// One redraw of each plot for an order-10 design: what the plot recomputes
// plus its drawing into a 750 x 750 image surface, the drawing area's size.
// Needs an X server: the windows are built as the program builds them.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include "Calcs.h"
#include "Design_command.h"
#include "Drawing.h"
#include "bench_support.h"

namespace {

constexpr int area_pixels = 750;
constexpr double cursor_position = 500;   // the slider half-way

const controls order_10_design{"Low-pass", "Butterworth", "Sallen and Key", "1000", "100", "10", "0.99",
                               "1.0"};

struct surface {
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area_pixels, area_pixels);
    ~surface() { cairo_surface_destroy(image); }
};

// GTK hands each redraw a new context on the window's surface.
template <void (*plot)(cairo_t *, plot_size)>
void BM_Redraw(benchmark::State &state) {
    surface s;
    int n = 0;
    for (auto _ : state) {
        truncate_log_now_and_then(state, ++n);
        cairo_t *cr = cairo_create(s.image);
        plot(cr, {area_pixels, area_pixels});
        cairo_destroy(cr);
        cairo_surface_flush(s.image);
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s.image));
}

bool set_up_design() {
    command_outcome out = design_command(filter, "F-d\n", order_10_design);
    gtk_adjustment_set_value(scale_adj1, 0);    // the slider reads only a change
    gtk_adjustment_set_value(scale_adj1, cursor_position);
    return out.refusal.empty() && filter.poles == 10;
}

}  // namespace

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    build_ui();
    discard_standard_output();
    if (!set_up_design()) return 2;
    benchmark::RegisterBenchmark("Redraw/Poles", BM_Redraw<Draw_poles>)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Redraw/Step", BM_Redraw<DrawStep>)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Redraw/Bode", BM_Redraw<DrawBode>)->Unit(benchmark::kMicrosecond);
    return run_registered_benchmarks(argc, argv);
}
