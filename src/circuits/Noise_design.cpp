/*
 * Works out the output noise and dynamic range of a built filter, and words them as comments for
 * its netlist. realise_noise fills the record's noise figures and range and writes the CSV;
 * netlist_noise_of computes neither and reads both back from the record, so it has to run second.
 * Both depend on the frequency limits chosen by the two band functions.
 */
#include "circuits/Noise_design.h"

#include <cmath>

#include "circuits/As_built.h"
#include "engine/Calcs.h"
#include "engine/Log_response.h"
#include "io/Number_format.h"
#include "io/Output_file.h"
#include "circuits/Spice_netlist.h"
#include "circuits/Spice_noise.h"
#include "circuits/Stage_circuit.h"
#include "circuits/Dynamic_range.h"
#include "circuits/Output_noise.h"

namespace {

const char *const noise_path = "./noise.csv";
constexpr double per_nano = 1e9;

}  // namespace

noise_band pass_band_of(const TFilter &f) {
    const log_span view = log_span_of(f), edges = pass_band_edges(f);
    switch (f.fclass) {
    case Lowpass: return {view.low, edges.high};
    case Highpass: return {edges.low, view.high};
    case Bandstop: return {view.low, view.high};    // both pass bands, the notch between
    default: return {edges.low, edges.high};
    }
}

// An entered band is returned as it stands, without being cut to the log view.
noise_band noise_band_of(const TFilter &f) {
    if (f.noise.band_given()) return {f.noise.band_low, f.noise.band_high};
    return pass_band_of(f);
}

netlist_noise netlist_noise_of(const TFilter &f, const std::vector<built_stage> &stages) {
    const output_noise &n = f.built_noise_figures;
    netlist_noise r{f.built_noise.temperature_c, {}};
    // Needs at least one stage, since back() of an empty vector is undefined; the count doubles as
    // the last stage's number, 3 for three stages.
    const std::string out = stage_circuit(stages.back(), static_cast<int>(stages.size()), input_node).output;
    r.comments.push_back("output noise: " + spice_number(n.integrated_v_rms * 1e6) + " uV rms from " +
                         spice_number(n.band_low) + " to " + spice_number(n.band_high) + " Hz at " +
                         spice_number(f.built_noise.temperature_c) + " C");
    // In ngspice, dec 100 asks for 100 points per decade between the two limits.
    r.comments.push_back("  ngspice gives it with: .noise v(" + out + ") Vin dec 100 " + spice_number(n.band_low) +
                         " " + spice_number(n.band_high));
    const dynamic_range &d = f.built_range;
    if (d.found) {
        r.comments.push_back("largest input sine: " + spice_number(d.max_input_v_rms) + " V rms, limited by the " +
                             (d.by_slew ? "slew rate" : "swing") + " of stage " + std::to_string(d.stage) + " at " +
                             spice_number(d.at_hz) + " Hz; dynamic range " + spice_number(d.dynamic_range_db) + " dB");
        if (const std::string w = dynamic_range_warning(d); !w.empty()) r.comments.push_back(w);
    }
    return r;
}

void realise_noise(TFilter &f, const std::vector<built_stage> &stages) {
    // Emptied before the early return, so that figures from an earlier synthesis don't outlive a
    // record that no longer asks for noise.
    f.built_noise_figures = {};
    f.built_range = {};
    if (!f.noise.asked) return;
    const std::vector<double> hz = log_grid(log_span_of(f));
    const noise_band band = noise_band_of(f);
    f.built_noise_figures = noise_of(stages, opamp_of(f), f.noise.temperature_c, hz, band.low, band.high);
    const opamp_model m = opamp_of(f);
    const noise_band pass = pass_band_of(f);
    // Decibels to a voltage ratio: 20 dB gives 10, 0 dB gives 1.
    const double gain = std::pow(10.0, passband_gain_db(stages, m, f.frequency) / 20);
    // The range is sought over the pass band even where the noise was integrated over an entered
    // band.
    f.built_range = dynamic_range_of(stages, m, band_frequencies(pass.low, pass.high),
                                     f.built_noise_figures.integrated_v_rms, gain);
    std::vector<double> nv(hz.size());
    // Reads one density per grid point; 5e-9 becomes 5 in the file.
    for (std::size_t i = 0; i < hz.size(); i++) nv[i] = f.built_noise_figures.density[i] * per_nano;
    output_file(noise_path, "Frequency, Noise density (nV/sqrt(Hz))\n" +
                                csv_lines(hz.data(), nv.data(), static_cast<int>(hz.size())));
}
