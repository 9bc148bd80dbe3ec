/*
 * Lays out computed noise and dynamic-range figures as rows of text, deriving only each
 * contributor's share of the power. Contributors keep the order they arrive in; noise_of sorts
 * them by falling noise, so cutting the list at noise_rows keeps the largest.
 */
#include "circuits/Noise_table.h"
#include "circuits/Dynamic_range.h"
#include "io/Engineering_format.h"

#include <cmath>

stage_table noise_table(const output_noise &n, const dynamic_range &d) {
    stage_table t;
    t.title = "Output noise " + engineering_trimmed(n.integrated_v_rms, "V") + " rms, " + engineering_trimmed(n.band_low, "Hz") +
              " to " + engineering_trimmed(n.band_high, "Hz");
    t.rows.push_back({"Component", "Stage", "Noise (rms)", "Share of power", true});
    // In microvolts, the unit of uv_rms, so that their ratio is a pure number.
    const double total = n.integrated_v_rms * 1e6;
    for (std::size_t i = 0; i < n.contributors.size() && i < noise_rows; i++) {
        const noise_contributor &c = n.contributors[i];
        // Powers add, not voltages, so the ratio is squared: 3 uV of a 5 uV total is 36 %. A zero
        // total gives 0 instead of a division by zero.
        const double share = total > 0 ? 100 * (c.uv_rms / total) * (c.uv_rms / total) : 0;
        t.rows.push_back({c.component, std::to_string(c.stage), engineering_trimmed(c.uv_rms * 1e-6, "V"),
                          fixed_decimals(share, 1) + " %"});
    }
    if (!d.found) return t;
    t.rows.push_back({"Largest input", engineering_trimmed(d.max_input_v_rms, "V") + " rms",
                      (d.by_slew ? "slew rate, stage " : "swing, stage ") + std::to_string(d.stage),
                      engineering_trimmed(d.at_hz, "Hz")});
    t.rows.push_back({"Dynamic range", std::isfinite(d.dynamic_range_db) ? fixed_decimals(d.dynamic_range_db, 1) + " dB" : "none",
                      "", ""});
    if (const std::string w = dynamic_range_warning(d); !w.empty()) t.rows.push_back({"", "Warning: " + w, "", ""});
    return t;
}
