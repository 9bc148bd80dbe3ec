#ifndef TARNWICK_SPECIFICATION_TEXT_H
#define TARNWICK_SPECIFICATION_TEXT_H

#include <string>

// A specification as typed: the pass-band and stop-band edges in Hz (one
// number, or two as "LOW,HIGH" for the band classes, SI prefixes as
// elsewhere), Ap and As in dB and the optional group-delay limit in %.
struct specification_text {
    std::string pass, stop, ap, as, delay;
    bool empty() const { return pass.empty() && stop.empty() && ap.empty() && as.empty() && delay.empty(); }
};

// Its keys as design files and the command line name them, each with its field.
struct specification_key {
    const char *key;
    std::string specification_text::*field;
};
constexpr specification_key specification_keys[] = {
    {"pass", &specification_text::pass}, {"stop", &specification_text::stop}, {"ap", &specification_text::ap},
    {"as", &specification_text::as},     {"delay", &specification_text::delay}};

#endif
