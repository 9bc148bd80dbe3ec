#ifndef TARNWICK_FILTER_HEADER_H
#define TARNWICK_FILTER_HEADER_H

#include <string>

#include "engine/Calcs.h"
#include "engine/Digital_cascade.h"

// The text of "filter.h": a self-contained C99 header with the cascade `c`
// of design `f`, its coefficients to 17 significant digits, and the state
// type and the two functions that run it, in direct form I or, with
// TARNWICK_FILTER_TDF2 defined, in transposed direct form II. The same
// design gives the same bytes.
std::string filter_header(const TFilter &f, const digital_cascade &c);

#endif
