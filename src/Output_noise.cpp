/*
 * Computes the noise a cascade of filter stages puts at its output, as a density over frequency
 * and as an rms value over a band, split by contributor. Each stage becomes a nodal system with a
 * list of noise sources, and one adjoint solve per stage and frequency gives the transfer from all
 * its sources to its output. Sources count as uncorrelated, so squared densities add, and the
 * squared gains of the later stages carry them to the cascade's output. cascade_noise::at
 * overwrites its split by contributor at each call, so noise_of reads it before the next one.
 */
#include "Output_noise.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "Constants.h"
#include "Nodal_analysis.h"
#include "Stage_circuit.h"

namespace {

using cplx = std::complex<double>;

constexpr const char *en_name = "op-amp en";
constexpr const char *in_name = "op-amp in";

// A source's injection: a current between two nodes (either may be ground,
// -1), or a voltage in an op-amp's row (a = row, b = -1). Its density
// squared at f is white (1 + corner / f).
struct source {
    int contributor;  // index into the stage's contributors
    int a, b;
    // A corner of 0 means a flat density; at f equal to the corner the density squared is twice
    // the white value. The division needs f above 0.
    double white, corner;
};

struct stage_model {
    nodal_system n;
    std::vector<source> sources;
    std::vector<std::string> names;  // of its contributors
};

// "R1_s2" -> "R1"
std::string component_of(const std::string &name) { return name.substr(0, name.find('_')); }

// A resistor R enters as a current source of density squared 4kT/R across its own nodes.
stage_model model_of(const built_stage &s, int number, const opamp_model &m, double kT4) {
    const circuit c = stage_circuit(s, number, input_node);
    stage_model st{nodal_system(c, m), {}, {}};
    // Finds the name or adds it, so sources with one name share one entry: both inputs of all the
    // stage's op-amps add up under one name.
    auto contributor = [&](const std::string &name) {
        for (std::size_t i = 0; i < st.names.size(); i++)
            if (st.names[i] == name) return static_cast<int>(i);
        st.names.push_back(name);
        return static_cast<int>(st.names.size()) - 1;
    };
    std::size_t amp = 0;
    for (const element &e : c.elements) {
        if (e.kind == part::resistor) {
            st.sources.push_back({contributor(component_of(e.name)), unknown_of(c, e.a), unknown_of(c, e.b),
                                  kT4 / e.value, 0});
        } else if (e.kind == part::opamp) {
            // Gains are paired with op-amps by order, so amp advances at each op-amp, even when
            // its en and in are zero and add no source.
            const int row = st.n.gains[amp++].row;
            if (m.en > 0) st.sources.push_back({contributor(en_name), row, -1, m.en * m.en, m.en_corner});
            if (m.in > 0)
                for (const std::string *input : {&e.a, &e.b})
                    if (const int k = unknown_of(c, *input); k >= 0)
                        st.sources.push_back({contributor(in_name), k, -1, m.in * m.in, 0});
        }
    }
    return st;
}

struct cascade_noise {
    std::vector<stage_model> stages;
    std::vector<cplx> y;
    // At one frequency: each contributor's density squared at the output, and their sum.
    std::vector<std::vector<double>> share;

    cascade_noise(const std::vector<built_stage> &built, const opamp_model &m, double temperature_c) {
        const double kT4 = 4 * boltzmann * (temperature_c + celsius_zero);
        int number = 1;
        std::size_t largest = 0;
        for (const built_stage &s : built) {
            stages.push_back(model_of(s, number++, m, kT4));
            largest = std::max(largest, static_cast<std::size_t>(stages.back().n.size));
            share.emplace_back(stages.back().names.size(), 0.0);
        }
        y.resize(largest);
    }

    // The total density squared at f (V^2/Hz); the shares in `share`.
    double at(double f) {
        const cplx s(0, two_pi * f);
        std::vector<double> gain_squared(stages.size());
        for (std::size_t k = 0; k < stages.size(); k++) {
            stage_model &st = stages[k];
            std::fill(share[k].begin(), share[k].end(), 0.0);
            // A stage whose solve fails keeps zero shares and passes NaN on to the shares of the
            // stages before it.
            if (!output_adjoint(st.n, s, y.data())) {
                gain_squared[k] = std::nan("");
                continue;
            }
            gain_squared[k] = std::norm(y[st.n.source_row]);
            for (const source &src : st.sources) {
                // The sign of z doesn't matter, since only its squared magnitude is used.
                const cplx z = (src.a >= 0 ? y[src.a] : 0.0) - (src.b >= 0 ? y[src.b] : 0.0);
                share[k][src.contributor] += std::norm(z) * src.white * (1 + src.corner / f);
            }
        }
        // Carried to the output by the gains of the stages after each.
        double total = 0, carry = 1;
        // Runs from the last stage back. With squared gains 4, 9 and 2, the shares of the third
        // stage are multiplied by 1, the second's by 2 and the first's by 18.
        for (std::size_t k = stages.size(); k-- > 0;) {
            for (double &v : share[k]) {
                v *= carry;
                total += v;
            }
            carry *= gain_squared[k];
        }
        return total;
    }
};

// Composite Simpson's rule in ln f over the band, this many intervals a
// decade (even in all).
constexpr int intervals_per_decade = 128;

}  // namespace

std::vector<double> noise_density(const std::vector<built_stage> &stages, const opamp_model &m,
                                  double temperature_c, const std::vector<double> &frequencies) {
    cascade_noise cascade(stages, m, temperature_c);
    std::vector<double> density(frequencies.size());
    for (std::size_t i = 0; i < frequencies.size(); i++) density[i] = std::sqrt(cascade.at(frequencies[i]));
    return density;
}

// Both band limits must be above zero, as the integration runs over their logarithms.
output_noise noise_of(const std::vector<built_stage> &stages, const opamp_model &m, double temperature_c,
                      const std::vector<double> &frequencies, double band_low, double band_high) {
    output_noise r;
    r.band_low = band_low;
    r.band_high = band_high;
    cascade_noise cascade(stages, m, temperature_c);
    r.density.resize(frequencies.size());
    for (std::size_t i = 0; i < frequencies.size(); i++) r.density[i] = std::sqrt(cascade.at(frequencies[i]));
    // integral of S df = integral of S f d(ln f)
    const double span = std::log(band_high / band_low);
    // Halving, rounding up and doubling keeps n even and at least 2, as Simpson's rule needs: 10
    // to 50 Hz is 0.699 decades, 44.7 rounds up to 45, so n is 90.
    const int n = 2 * std::max(1, static_cast<int>(std::ceil(span / std::log(10.0) * intervals_per_decade / 2)));
    const double h = span / n;
    std::vector<std::vector<double>> sums;
    for (const auto &s : cascade.share) sums.emplace_back(s.size(), 0.0);
    double total = 0;
    for (int i = 0; i <= n; i++) {
        // The last point takes band_high itself, free of the rounding in exp.
        const double f = i == n ? band_high : band_low * std::exp(i * h);
        const double w = (i == 0 || i == n ? 1 : i % 2 == 1 ? 4 : 2) * h / 3 * f;
        total += w * cascade.at(f);
        for (std::size_t k = 0; k < sums.size(); k++)
            for (std::size_t c = 0; c < sums[k].size(); c++) sums[k][c] += w * cascade.share[k][c];
    }
    r.integrated_v_rms = std::sqrt(total);
    // Contributors combine as squares, not as a plain sum: 3 and 4 uV make 5 uV.
    for (std::size_t k = 0; k < sums.size(); k++)
        for (std::size_t c = 0; c < sums[k].size(); c++)
            r.contributors.push_back({cascade.stages[k].names[c], static_cast<int>(k) + 1, std::sqrt(sums[k][c]) * 1e6});
    std::stable_sort(r.contributors.begin(), r.contributors.end(),
                     [](const noise_contributor &a, const noise_contributor &b) { return a.uv_rms > b.uv_rms; });
    return r;
}
