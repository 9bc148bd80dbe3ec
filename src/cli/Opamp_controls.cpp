/*
 * Converts the stored op-amp entries into the model and noise conditions the calculations use.
 * Both outputs are reset first, so nothing of an earlier reading survives, and the user's units
 * are scaled on the way: a slew rate of 5 V/us becomes 5e6 V/s.
 */
#include "cli/Opamp_controls.h"

#include <charconv>

namespace {

// A plain number as the words store it; 0 when empty.
double number(const std::string &text) {
    double v = 0;
    // Text that does not start with a number leaves v at 0.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

constexpr double nano = 1e-9, pico = 1e-12, per_microsecond = 1e6;

}  // namespace

void read_opamp(const opamp_controls &c, double gbw, opamp_model &m, noise_conditions &n) {
    m = opamp_model{};
    m.gbw = gbw;
    // Guarded, as an empty entry would otherwise replace the model's default gain with 0.
    if (!c[opamp_field::a0].empty()) {
        m.a0 = number(c[opamp_field::a0]);
        m.a0_given = true;
    }
    m.en = number(c[opamp_field::en]) * nano;
    m.en_corner = number(c[opamp_field::en_corner]);
    m.in = number(c[opamp_field::in]) * pico;
    m.rout = number(c[opamp_field::rout]);
    m.cin = number(c[opamp_field::cin]);
    m.slew = number(c[opamp_field::slew]) * per_microsecond;
    m.supply_pos = number(c[opamp_field::supply_pos]);
    m.supply_neg = number(c[opamp_field::supply_neg]);
    m.swing = number(c[opamp_field::swing]);
    n = noise_conditions{};
    n.asked = c.any();
    if (!c[opamp_field::temperature].empty()) n.temperature_c = number(c[opamp_field::temperature]);
    const std::string &band = c[opamp_field::noise_band];
    // Without a comma the default band stays.
    if (const std::size_t comma = band.find(','); comma != std::string::npos) {
        n.band_low = number(band.substr(0, comma));
        n.band_high = number(band.substr(comma + 1));
    }
}
