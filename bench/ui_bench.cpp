// One redraw of each plot for an order-10 design: what the plot recomputes
// plus its drawing into a 750 x 750 image surface, the drawing area's size.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include "engine/Calcs.h"
#include "cli/Design_command.h"
#include "plots/Plots.h"
#include "engine/Step_figures.h"
#include "bench_support.h"
#include "cli/Log_view_responses.h"

namespace {

constexpr int area_pixels = 750;
constexpr cursor_position cursor = 500;   // the slider half-way

const controls order_10_design{"Low-pass", "Butterworth", "Sallen and Key", "1000", "100", "10", "0.99",
                               "1.0"};

struct surface {
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area_pixels, area_pixels);
    ~surface() { cairo_surface_destroy(image); }
};

// GTK hands each redraw a new context on the window's surface; the step plot
// recomputes its response first, as the graphics window does. The log view's
// responses were computed when it came into view (main, below), as the window
// computes them once for all its redraws.
// A design with what its views computed as they came into view.
struct shown_design {
    TFilter *design;
    view_caches views;
};

template <view plot>
void BM_Redraw(benchmark::State &state, shown_design *shown) {
    TFilter *design = shown->design;
    plot_options options;
    options.caches = &shown->views;
    surface s;
    int n = 0;
    for (auto _ : state) {
        truncate_log_now_and_then(state, ++n);
        if (plot == view::step) design->step_calc();
        cairo_t *cr = cairo_create(s.image);
        paint(plot, cr, {area_pixels, area_pixels}, *design, cursor, options);
        cairo_destroy(cr);
        cairo_surface_flush(s.image);
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s.image));
}

}  // namespace

int main(int argc, char **argv) {
    discard_standard_output();
    command_outcome out = design_command(filter, "F-d\n", order_10_design);
    if (!out.refusal.empty() || filter.poles != 10) return 2;
    // The same design synthesised with E24 resistors and a 1 MHz op-amp: the
    // log view then draws the circuit as built over it.
    static TFilter built;
    controls synthesis = order_10_design;
    synthesis.resistors = "E24";
    synthesis.gbw = "1e6";
    out = design_command(built, "Syn\n", synthesis);
    if (!out.refusal.empty() || built.built_count == 0) return 2;
    // And with a noisy op-amp: the log view adds its noise panel.
    static TFilter noisy;
    synthesis.opamp[opamp_field::en] = "4.5";
    synthesis.opamp[opamp_field::in] = "0.5";
    out = design_command(noisy, "Syn\n", synthesis);
    if (!out.refusal.empty() || noisy.built_count == 0 || !noisy.built_noise.asked) return 2;
    // Every design shown in the log and step views, as the frequency and time buttons show them.
    static shown_design plain{&filter, {log_view_of(filter), step_view_of(filter), {}}};
    static shown_design as_built{&built, {log_view_of(built), step_view_of(built), {}}};
    static shown_design with_noise{&noisy, {log_view_of(noisy), {}, {}}};
    benchmark::RegisterBenchmark("Redraw/Poles", BM_Redraw<view::poles>, &plain)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Redraw/Step", BM_Redraw<view::step>, &plain)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Redraw/Bode", BM_Redraw<view::bode>, &plain)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Redraw/BodeLog", BM_Redraw<view::bode_log>, &plain)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Redraw/BodeLogBuilt", BM_Redraw<view::bode_log>, &as_built)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Redraw/BodeLogNoise", BM_Redraw<view::bode_log>, &with_noise)
        ->Unit(benchmark::kMicrosecond);
    return run_registered_benchmarks(argc, argv);
}
