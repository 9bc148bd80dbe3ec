#include "Noise_design.h"

#include "Calcs.h"
#include "Log_response.h"
#include "Number_format.h"
#include "Output_file.h"

namespace {

const char *const noise_path = "./noise.csv";
constexpr double per_nano = 1e9;

}  // namespace

noise_band noise_band_of(const TFilter &f) {
    if (f.noise.band_given()) return {f.noise.band_low, f.noise.band_high};
    const log_span view = log_span_of(f), edges = pass_band_edges(f);
    switch (f.fclass) {
    case Lowpass: return {view.low, edges.high};
    case Highpass: return {edges.low, view.high};
    default: return {edges.low, edges.high};
    }
}

void realise_noise(TFilter &f, const std::vector<built_stage> &stages) {
    f.built_noise_figures = {};
    if (!f.noise.asked) return;
    const std::vector<double> hz = log_grid(log_span_of(f));
    const noise_band band = noise_band_of(f);
    f.built_noise_figures = noise_of(stages, opamp_of(f), f.noise.temperature_c, hz, band.low, band.high);
    std::vector<double> nv(hz.size());
    for (std::size_t i = 0; i < hz.size(); i++) nv[i] = f.built_noise_figures.density[i] * per_nano;
    output_file(noise_path, "Frequency, Noise density (nV/sqrt(Hz))\n" +
                                csv_lines(hz.data(), nv.data(), static_cast<int>(hz.size())));
}
