#include "circuits/Output_noise.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "io/Constants.h"
#include "circuits/Nodal_analysis.h"
#include "circuits/Stage_circuit.h"

namespace {

using cplx = std::complex<double>;

const std::string en_name = "op-amp en";
const std::string in_name = "op-amp in";

// A source's injection: a current between two nodes (either may be ground,
// -1), or a voltage in an op-amp's row (a = row, b = -1). Its density
// squared at f is white (1 + corner / f).
struct source {
    int contributor;  // index into the stage's contributors
    int a, b;
    double white, corner;
};

struct stage_model {
    nodal_system n;
    std::vector<source> sources;
    std::vector<std::string> names;  // of its contributors
};

// A contributor's key, "R1_s2" or "op-amp en_s2", and its parts.
std::string stage_suffix(const std::string &name) { return name.substr(name.rfind("_s")); }
noise_contributor contributor_of(const std::string &key, double uv_rms) {
    const std::size_t at = key.rfind("_s");
    return {key.substr(0, at), std::stoi(key.substr(at + 2)), uv_rms};
}

// The sources are the circuit's own parts; the op-amp's output resistance
// is noiseless, as the netlist has it.
stage_model model_of(const circuit &c, const opamp_model &m, double kT4) {
    const circuit solved = opamp_circuit(c, m);
    stage_model st{nodal_system(c, m), {}, {}};
    auto contributor = [&](const std::string &name) {
        for (std::size_t i = 0; i < st.names.size(); i++)
            if (st.names[i] == name) return static_cast<int>(i);
        st.names.push_back(name);
        return static_cast<int>(st.names.size()) - 1;
    };
    std::size_t amp = 0;
    for (const element &e : c.elements) {
        if (e.kind == part::resistor) {
            st.sources.push_back({contributor(e.name), unknown_of(solved, e.a), unknown_of(solved, e.b),
                                  kT4 / e.value, 0});
        } else if (e.kind == part::opamp) {
            const int row = st.n.gains[amp++].row;
            const std::string stage = stage_suffix(e.name);
            if (m.en > 0) st.sources.push_back({contributor(en_name + stage), row, -1, m.en * m.en, m.en_corner});
            if (m.in > 0)
                for (const std::string *input : {&e.a, &e.b})
                    if (const int k = unknown_of(solved, *input); k >= 0)
                        st.sources.push_back({contributor(in_name + stage), k, -1, m.in * m.in, 0});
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
        // With an output resistance each stage loads the op-amp before it:
        // the whole cascade is one system.
        if (m.rout > 0) {
            stages.push_back(model_of(cascade_circuit(built), m, kT4));
        } else {
            int number = 1;
            for (const built_stage &s : built) stages.push_back(model_of(stage_circuit(s, number++, input_node), m, kT4));
        }
        std::size_t largest = 0;
        for (const stage_model &st : stages) {
            largest = std::max(largest, static_cast<std::size_t>(st.n.size));
            share.emplace_back(st.names.size(), 0.0);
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
            if (!output_adjoint(st.n, s, y.data())) {
                gain_squared[k] = std::nan("");
                continue;
            }
            gain_squared[k] = std::norm(y[st.n.source_row]);
            for (const source &src : st.sources) {
                const cplx z = (src.a >= 0 ? y[src.a] : 0.0) - (src.b >= 0 ? y[src.b] : 0.0);
                share[k][src.contributor] += std::norm(z) * src.white * (1 + src.corner / f);
            }
        }
        // Carried to the output by the gains of the stages after each.
        double total = 0, carry = 1;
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
    const int n = 2 * std::max(1, static_cast<int>(std::ceil(span / ln10 * intervals_per_decade / 2)));
    const double h = span / n;
    std::vector<std::vector<double>> sums;
    for (const auto &s : cascade.share) sums.emplace_back(s.size(), 0.0);
    double total = 0;
    for (int i = 0; i <= n; i++) {
        const double f = i == n ? band_high : band_low * std::exp(i * h);
        const double w = (i == 0 || i == n ? 1 : i % 2 == 1 ? 4 : 2) * h / 3 * f;
        total += w * cascade.at(f);
        for (std::size_t k = 0; k < sums.size(); k++)
            for (std::size_t c = 0; c < sums[k].size(); c++) sums[k][c] += w * cascade.share[k][c];
    }
    r.integrated_v_rms = std::sqrt(total);
    for (std::size_t k = 0; k < sums.size(); k++)
        for (std::size_t c = 0; c < sums[k].size(); c++)
            r.contributors.push_back(contributor_of(cascade.stages[k].names[c], std::sqrt(sums[k][c]) * 1e6));
    std::stable_sort(r.contributors.begin(), r.contributors.end(),
                     [](const noise_contributor &a, const noise_contributor &b) { return a.uv_rms > b.uv_rms; });
    return r;
}
