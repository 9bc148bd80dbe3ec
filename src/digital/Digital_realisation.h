#ifndef TARNWICK_DIGITAL_REALISATION_H
#define TARNWICK_DIGITAL_REALISATION_H

#include <string>

#include "engine/Calcs.h"

constexpr const char *filter_header_path = "./filter.h";

// After the Discrete synthesis went ahead: the digital filter into the
// record and into "./filter.h". Returns what the realisation window says:
// where the filter is and the warnings on it, or why there is none (the
// file then stays as it was).
std::string realise_digital_filter(TFilter &f);

// After a command that is not a synthesis: the record keeps its digital
// filter only while it is still the filter of the design, so that no plot
// draws a filter that "./filter.h" does not hold.
void keep_digital_filter_if_current(TFilter &f);

#endif
