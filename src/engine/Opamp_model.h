#ifndef TARNWICK_OPAMP_MODEL_H
#define TARNWICK_OPAMP_MODEL_H

// The op-amp of every stage: ideal (gbw 0 and no A0 given), or one pole,
// A(s) = A0 / (1 + s A0 / (2 pi gbw)); with a given A0 and no GBW, a flat
// gain A0. Its noise, slew rate and swing do not change the response. A 0
// in any other figure is "not given": noiseless, unlimited, no rails.
constexpr double open_loop_gain = 1e5;  // A0 unless one is given
struct opamp_model {
    double gbw = 0;                 // Hz; 0 is the ideal op-amp
    double a0 = open_loop_gain;
    bool a0_given = false;
    double en = 0;                  // input voltage noise, V/sqrt(Hz), white part
    double en_corner = 0;           // Hz: en^2 (1 + corner / f)
    double in = 0;                  // input current noise, A/sqrt(Hz), at each input
    double rout = 0;                // ohms
    double cin = 0;                 // farads, across the inputs
    double slew = 0;                // V/s; 0 is unlimited
    double supply_pos = 0, supply_neg = 0;  // V; both 0: no rails given
    double swing = 0;               // V the output stays below each rail
    bool ideal() const { return !(gbw > 0); }
    bool has_rails() const { return supply_pos > supply_neg; }
    // The output's limits: the rails less the swing.
    double output_high() const { return supply_pos - swing; }
    double output_low() const { return supply_neg + swing; }
};

inline bool same_opamp(const opamp_model &a, const opamp_model &b) {
    return a.gbw == b.gbw && a.a0 == b.a0 && a.a0_given == b.a0_given && a.en == b.en &&
           a.en_corner == b.en_corner && a.in == b.in && a.rout == b.rout && a.cin == b.cin &&
           a.slew == b.slew && a.supply_pos == b.supply_pos && a.supply_neg == b.supply_neg &&
           a.swing == b.swing;
}

// Where the output noise is taken: the temperature of the resistors and the
// band the density is integrated over (both 0: the pass band to its -3 dB
// point).
constexpr double default_temperature_c = 25;
struct noise_conditions {
    double temperature_c = default_temperature_c;
    double band_low = 0, band_high = 0;  // Hz
    bool asked = false;  // an op-amp figure beside GBW given: the noise is shown
    bool band_given() const { return band_high > band_low; }
};
inline bool same_noise_conditions(const noise_conditions &a, const noise_conditions &b) {
    return a.temperature_c == b.temperature_c && a.band_low == b.band_low && a.band_high == b.band_high &&
           a.asked == b.asked;
}

#endif
