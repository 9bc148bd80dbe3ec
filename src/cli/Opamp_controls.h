#ifndef TARNWICK_OPAMP_CONTROLS_H
#define TARNWICK_OPAMP_CONTROLS_H

#include <string>

#include "engine/Opamp_model.h"

// The op-amp's entries beside GBW, as the "Op-amp…" dialog, the command
// line and a design file's [opamp] group hold them: plain numbers in the
// units the user types (en in nV/sqrt(Hz), in in pA/sqrt(Hz), slew rate in
// V/us, temperature in degrees C, the band "LO,HI" in Hz). Empty is not
// given: today's ideal, noiseless, unlimited op-amp.
enum class opamp_field {
    a0, en, en_corner, in, rout, cin, slew, supply_pos, supply_neg, swing, temperature, noise_band
};
constexpr int opamp_field_count = 12;

struct opamp_controls {
    std::string text[opamp_field_count];
    std::string &operator[](opamp_field f) { return text[static_cast<int>(f)]; }
    const std::string &operator[](opamp_field f) const { return text[static_cast<int>(f)]; }
    bool any() const {
        for (const std::string &t : text)
            if (!t.empty()) return true;
        return false;
    }
    bool operator==(const opamp_controls &o) const {
        for (int i = 0; i < opamp_field_count; i++)
            if (text[i] != o.text[i]) return false;
        return true;
    }
};

// The model and the noise conditions of the entries, the GBW beside them
// (Hz, 0 for none). The entries are those the words took, each a plain number.
void read_opamp(const opamp_controls &c, double gbw, opamp_model &m, noise_conditions &n);

#endif
