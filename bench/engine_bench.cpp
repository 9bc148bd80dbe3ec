// The engine's costs: the design pipeline alone, the design command's engine
// path with its files and trace log, and the step response against the bare
// convolution it is built on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "circuits/As_built_design.h"
#include "circuits/As_built_table.h"
#include "engine/Calcs.h"
#include "cli/Design_command.h"
#include "circuits/Noise_design.h"
#include "engine/Order_table.h"
#include "bench_support.h"
#include "reference_kernel.h"
#include "circuits/Output_noise.h"
#include "engine/Responses.h"
#include "engine/Log_response.h"

namespace {

struct design {
    const char *name;
    filter_class fclass;
    shape_class sclass;
    double frequency;
    unsigned order;
    double ripple;
    double bandwidth;
    controls entered = {};   // the same design as the control window gives it
    double stopband = 40.0;
};

const design designs[] = {
    {"ButterworthLowpass10", Lowpass, Butterworth, 1000.0, 10, 1.0, 500.0,
     {"Low-pass", "Butterworth", "Sallen and Key", "1000", "8000", "10", "1", "500"}},
    {"ChebyshevBandpass5", Bandpass, Chebyshev, 1000.0, 5, 1.0, 200.0,
     {"Band-pass", "Chebyshev", "Sallen and Key", "1000", "8000", "5", "1", "200"}},
    {"BesselHighpass10", Highpass, Bessel, 1000.0, 10, 1.0, 500.0,
     {"High-pass", "Bessel", "Sallen and Key", "1000", "8000", "10", "1", "500"}},
    {"EllipticLowpass20", Lowpass, Elliptic, 1000.0, 20, 1.0, 500.0,
     {"Low-pass", "Elliptic", "Sallen and Key", "1000", "8000", "20", "1", "500", "Exact", "", "60"}, 60.0},
};

// What the design command stores before Calculate; Calculate itself doubles
// the band-pass pole count, so it has to be stored again every time.
void store_parameters(TFilter &f, const design &d) {
    f.fclass = d.fclass;
    f.cclass = SallKey;
    f.sclass = d.sclass;
    f.frequency = d.frequency;
    f.poles = d.order;
    f.ripple = d.ripple;
    f.bandwidth = d.bandwidth;
    f.stopband = d.stopband;
}

bool design_once(benchmark::State &state, const design &d) {
    store_parameters(filter, d);
    std::string refusal = filter.check_design().message();
    if (refusal.empty()) refusal = filter.Calculate().message();
    if (!refusal.empty()) state.SkipWithError(refusal.c_str());
    return refusal.empty();
}

void BM_Calculate(benchmark::State &state, const design &d) {
    if (!design_once(state, d)) return;
    int n = 0;
    for (auto _ : state) {
        truncate_log_now_and_then(state, ++n);
        store_parameters(filter, d);
        benchmark::DoNotOptimize(filter.Calculate());
        benchmark::DoNotOptimize(filter.st[0].T);
    }
}

void BM_EnginePath(benchmark::State &state, const design &d) {
    if (!design_once(state, d)) return;
    int n = 0;
    for (auto _ : state) {
        truncate_log_now_and_then(state, ++n);
        store_parameters(filter, d);
        benchmark::DoNotOptimize(filter.Calculate());
        bode_calc(filter);
        filter.step_calc();
        benchmark::DoNotOptimize(filter.step_resp[grid_points - 1]);
    }
}

// The design command as the "Freq" button runs it: the entries read, the
// design, both responses, every file written safely and one append to the
// trace log.
void BM_DesignCommand(benchmark::State &state, const design &d) {
    if (!design_command(filter, "F-d\n", d.entered).refusal.empty()) {
        state.SkipWithError("refused");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        truncate_log_now_and_then(state, ++n);
        benchmark::DoNotOptimize(design_command(filter, "F-d\n", d.entered));
    }
}

// The same with the frequency entry moving on every pass, so that every file
// is written anew, as a design command that changes the design does.
void BM_DesignCommandNewFiles(benchmark::State &state, const design &d) {
    controls moved[2] = {d.entered, d.entered};
    moved[1].freq += ".1";
    if (!design_command(filter, "F-d\n", moved[1]).refusal.empty()) {
        state.SkipWithError("refused");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        truncate_log_now_and_then(state, ++n);
        benchmark::DoNotOptimize(design_command(filter, "F-d\n", moved[n % 2]));
    }
}

// After an order-10 Sallen and Key synthesis with E24 resistors and a 1 MHz
// op-amp: the circuit as built with its response and files, and its tables
// with each stage's least GBW.
void BM_AsBuilt(benchmark::State &state) {
    const controls order_10{"Low-pass", "Butterworth", "Sallen and Key", "1000", "8000", "10", "1", "500", "E24", "1e6"};
    if (!design_command(filter, "Syn\n", order_10).refusal.empty() || filter.built_count == 0) {
        state.SkipWithError("no circuit as built");
        return;
    }
    for (auto _ : state) {
        realise_as_built(filter);
        benchmark::DoNotOptimize(tables_for(built_stages(filter), filter.built_series, {filter.built_gbw}, filter.frequency));
    }
}

// The output noise of the same circuit with a noisy op-amp: its density on
// the log view's grid and its integral over the pass band.
void BM_OutputNoise(benchmark::State &state) {
    controls order_10{"Low-pass", "Butterworth", "Sallen and Key", "1000", "8000", "10", "1", "500", "E24", "1e6"};
    order_10.opamp[opamp_field::en] = "4.5";
    order_10.opamp[opamp_field::in] = "0.5";
    order_10.opamp[opamp_field::en_corner] = "10";
    if (!design_command(filter, "Syn\n", order_10).refusal.empty() || filter.built_count == 0) {
        state.SkipWithError("no circuit as built");
        return;
    }
    const std::vector<built_stage> stages = built_stages(filter);
    const std::vector<double> hz = log_grid(log_span_of(filter));
    const noise_band band = noise_band_of(filter);
    for (auto _ : state)
        benchmark::DoNotOptimize(noise_of(stages, built_opamp(filter), 25, hz, band.low, band.high));
}

// An order-10 Sallen and Key band-pass synthesis with an asked gain, the
// stages ordered for headroom and a 10 kOhm resistor level (E24 resistors):
// the gain shared, every stage's values, the report and its echo.
void BM_SynthesisGainHeadroomLevel(benchmark::State &state) {
    controls order_10{"Band-pass", "Butterworth", "Sallen and Key", "10000", "8000", "5", "1", "2000", "E24", ""};
    order_10.gain = "20";
    order_10.stage_order = "For headroom";
    order_10.resistor_level = "10000";
    std::ostringstream sink;
    std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
    const bool ok = design_command(filter, "Syn\n", order_10).refusal.empty();
    std::cout.rdbuf(saved);
    if (!ok) {
        state.SkipWithError("refused");
        return;
    }
    const TFilter designed = filter;
    for (auto _ : state) {
        state.PauseTiming();
        filter = designed;
        sink.str("");
        state.ResumeTiming();
        saved = std::cout.rdbuf(sink.rdbuf());
        benchmark::DoNotOptimize(filter.Synth_SallKey());
        std::cout.rdbuf(saved);
    }
}

// The same, with the frequency moving on every pass, so that every file
// holds new bytes each time.
void BM_EnginePathNewFiles(benchmark::State &state, const design &d) {
    if (!design_once(state, d)) return;
    int n = 0;
    for (auto _ : state) {
        truncate_log_now_and_then(state, ++n);
        design moved = d;
        moved.frequency = d.frequency * (1 + (n % 2) * 1e-3);
        store_parameters(filter, moved);
        benchmark::DoNotOptimize(filter.Calculate());
        bode_calc(filter);
        filter.step_calc();
        benchmark::DoNotOptimize(filter.step_resp[grid_points - 1]);
    }
}

// A Butterworth low-pass of even order has exactly order/2 second-order stages.
design stages_design(int stages) {
    return {"", Lowpass, Butterworth, 1000.0, static_cast<unsigned>(2 * stages), 1.0, 500.0};
}

void BM_StepCalc(benchmark::State &state) {
    if (!design_once(state, stages_design(static_cast<int>(state.range(0))))) return;
    int n = 0;
    for (auto _ : state) {
        truncate_log_now_and_then(state, ++n);
        filter.step_calc();
        benchmark::DoNotOptimize(filter.step_resp[grid_points - 1]);
    }
}

// The low-pass stage's sampled impulse response, k1*e^(a*t)*sin(b*t)*b, so
// that the reference convolves the same numbers as the step response.
void sample_lowpass_stage(double T, double q, double tmax, double *h) {
    const double a = -1 / (2 * q * T);
    const double b = std::sqrt(1 / (T * T) - a * a);
    const double k1 = 1 / (b * T);
    for (int i = 0; i < grid_points; i++) {
        const double t = i * tmax / 1000;
        h[i] = k1 * std::exp(a * t) * std::sin(b * t) * b;
    }
}

void BM_ReferenceKernel(benchmark::State &state) {
    const int stages = static_cast<int>(state.range(0));
    if (!design_once(state, stages_design(stages))) return;
    const double tmax = 5 / filter.frequency;
    static double kernels[max_poles / 2][grid_points];
    for (int k = 0; k < stages; k++)
        sample_lowpass_stage(filter.st[k].T, filter.st[k].q, tmax, kernels[k]);
    double result[grid_points];
    for (auto _ : state) {
        reference_convolution(kernels, stages, tmax, result);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

// A mask's whole order table, each response searched to the highest order.
struct mask_bench {
    const char *name;
    filter_class c;
    filter_mask m;
};
const mask_bench masks[] = {
    {"Lowpass", Lowpass, {{1000, 0}, {2000, 0}, 0.5, 60}},
    {"Bandpass", Bandpass, {{900, 1100}, {500, 2000}, 0.5, 40}},
    {"LowpassDelay", Lowpass, {{1000, 0}, {5000, 0}, 1, 30, 1}},
};

void BM_OrderTable(benchmark::State &state, const mask_bench &b) {
    for (auto _ : state) {
        order_table t = make_order_table(b.c, SallKey, b.m);
        benchmark::DoNotOptimize(t);
    }
}

void register_benchmarks() {
    for (const mask_bench &b : masks)
        benchmark::RegisterBenchmark((std::string("OrderTable/") + b.name).c_str(), BM_OrderTable, b)
            ->Unit(benchmark::kMicrosecond);
    for (const design &d : designs) {
        benchmark::RegisterBenchmark((std::string("Calculate/") + d.name).c_str(), BM_Calculate, d)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("EnginePath/") + d.name).c_str(), BM_EnginePath, d)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("DesignCommand/") + d.name).c_str(), BM_DesignCommand, d)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("EnginePathNewFiles/") + d.name).c_str(), BM_EnginePathNewFiles, d)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("DesignCommandNewFiles/") + d.name).c_str(), BM_DesignCommandNewFiles, d)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("AsBuilt/Order10", BM_AsBuilt)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("OutputNoise/Order10", BM_OutputNoise)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Synthesis/GainHeadroomLevel10", BM_SynthesisGainHeadroomLevel)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StepCalc", BM_StepCalc)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReferenceKernel", BM_ReferenceKernel)
        ->DenseRange(1, 5)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char **argv) {
    register_benchmarks();
    return run_registered_benchmarks(argc, argv);
}
