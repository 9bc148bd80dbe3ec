/*
 * Computes the output noise of the built stages, writes its density to a CSV file and words the
 * band's total as netlist comments. realise_noise stores the figures in the record and
 * netlist_noise_of reads them back, so realise_noise has to run first.
 */
#include "Noise_design.h"

#include "Calcs.h"
#include "Log_response.h"
#include "Number_format.h"
#include "Output_file.h"
#include "Spice_netlist.h"
#include "Spice_noise.h"
#include "Stage_circuit.h"

namespace {

const char *const noise_path = "./noise.csv";
constexpr double per_nano = 1e9;

}  // namespace

noise_band noise_band_of(const TFilter &f) {
    if (f.noise.band_given()) return {f.noise.band_low, f.noise.band_high};
    // A low-pass has no lower pass-band edge and a high-pass no upper one, so the log span's end
    // closes the band there.
    const log_span view = log_span_of(f), edges = pass_band_edges(f);
    switch (f.fclass) {
    case Lowpass: return {view.low, edges.high};
    case Highpass: return {edges.low, view.high};
    default: return {edges.low, edges.high};
    }
}

netlist_noise netlist_noise_of(const TFilter &f, const std::vector<built_stage> &stages) {
    const output_noise &n = f.built_noise_figures;
    netlist_noise r{f.built_noise.temperature_c, {}};
    // Needs at least one stage, since back() on an empty vector is undefined.
    const std::string out = stage_circuit(stages.back(), static_cast<int>(stages.size()), input_node).output;
    r.comments.push_back("output noise: " + spice_number(n.integrated_v_rms * 1e6) + " uV rms from " +
                         spice_number(n.band_low) + " to " + spice_number(n.band_high) + " Hz at " +
                         spice_number(f.built_noise.temperature_c) + " C");
    r.comments.push_back("  ngspice gives it with: .noise v(" + out + ") Vin dec 100 " + spice_number(n.band_low) +
                         " " + spice_number(n.band_high));
    return r;
}

void realise_noise(TFilter &f, const std::vector<built_stage> &stages) {
    // Cleared before the early return, so an earlier design's figures don't linger when noise
    // isn't asked for.
    f.built_noise_figures = {};
    if (!f.noise.asked) return;
    const std::vector<double> hz = log_grid(log_span_of(f));
    const noise_band band = noise_band_of(f);
    f.built_noise_figures = noise_of(stages, opamp_of(f), f.noise.temperature_c, hz, band.low, band.high);
    std::vector<double> nv(hz.size());
    // Volts to nanovolts: a density of 5e-9 is written as 5.
    for (std::size_t i = 0; i < hz.size(); i++) nv[i] = f.built_noise_figures.density[i] * per_nano;
    output_file(noise_path, "Frequency, Noise density (nV/sqrt(Hz))\n" +
                                csv_lines(hz.data(), nv.data(), static_cast<int>(hz.size())));
}
