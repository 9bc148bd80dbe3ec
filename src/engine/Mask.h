#ifndef TARNWICK_MASK_H
#define TARNWICK_MASK_H

#include <vector>

#include "engine/Enums.h"
#include "io/Refusal.h"

// A requirement on the magnitude: at most ap_db of attenuation over the pass
// band, at least as_db over the stop band. Edges in Hz, ascending; a low-pass
// or high-pass uses the first entry of each pair, a band-pass or band-stop
// both.
struct filter_mask {
    double pass[2] = {0, 0};
    double stop[2] = {0, 0};
    double ap_db = 0;
    double as_db = 0;
    // The largest group-delay deviation over the pass band, in percent of
    // the delay at its centre (0 Hz for a low-pass); 0 for no requirement.
    double delay_pct = 0;
};

// How many edges of each kind the class's mask has.
int mask_edges(filter_class c);

// The refusal for a mask that no filter of the class can meet or that is
// not a mask at all; nothing when it is one.
[[nodiscard]] refusal check_mask(filter_class c, const filter_mask &m);

// The forbidden regions of a mask as rectangles in Hz and dB below the
// response's peak (infinite where they are open): below -Ap over the pass
// band, above -As over the stop band.
struct mask_region {
    double hz_lo, hz_hi, db_lo, db_hi;
};
std::vector<mask_region> mask_regions(filter_class c, const filter_mask &m);

#endif
