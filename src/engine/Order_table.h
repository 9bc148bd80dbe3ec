#ifndef TARNWICK_ORDER_TABLE_H
#define TARNWICK_ORDER_TABLE_H

#include "engine/Enums.h"
#include "engine/Mask.h"

// A design as the record holds it, enough to make its poles and zeros.
struct design_point {
    shape_class shape;
    int order;              // the prototype's
    double freq;            // Hz: the 3 dB frequency, a band class's geometric centre
    double bandwidth;       // Hz, the band classes' 3 dB bandwidth
    double ripple_db;       // Chebyshev, elliptic
    double stopband_db;     // inverse Chebyshev, elliptic
};

// A design measured against a mask, on the poles and zeros the program
// makes for it. Attenuations are below the response's peak; a margin is how
// far the worst point of its band stays inside the mask (negative: outside),
// at worst_pass_hz and worst_stop_hz.
struct mask_verdict {
    bool designable;        // false: the program refuses this design; nothing else is set
    double margin_pass_db, margin_stop_db;
    double worst_pass_hz, worst_stop_hz;
    // The group delay's spread over the pass band, in percent of its value
    // at the band's centre (0 Hz for a low-pass or band-stop; the largest
    // for a high-pass, whose delay falls to 0).
    double delay_pct;
    bool meets() const { return designable && margin_pass_db >= 0 && margin_stop_db >= 0; }
};
mask_verdict judge_design(filter_class c, const design_point &d, const filter_mask &m);

// One response's least order for a mask and the design that order makes.
struct order_row {
    design_point design;    // order 0: none up to max_mask_order meets the mask
    // The order is one above the degree equation's: at that order the
    // design the program makes fell short of the mask.
    bool raised;
    mask_verdict verdict;
    int opamps;             // in the chosen circuit; -1 where it cannot build the response
};

constexpr int table_responses = 5;
// Butterworth, Chebyshev, inverse Chebyshev, elliptic, Bessel.
extern const shape_class table_order[table_responses];

struct order_table {
    order_row rows[table_responses];    // in table_order
    // The least order, ties by the flattest delay, among the rows the circuit
    // builds when there are any; -1 for none.
    int chosen;
};

// The mask must have passed check_mask. Bessel's order is searched (its
// group-delay limit with it); the others' come from the degree equations.
order_table make_order_table(filter_class c, circuit_class k, const filter_mask &m);

// The circuit as built against a mask: the margins in dB and where the
// worse one is.
struct built_verdict {
    bool judged = false;    // false: nothing built to judge
    double margin_pass_db, margin_stop_db;
    double worst_hz, worst_db;   // the worse band's worst point and its margin
    bool meets() const { return judged && margin_pass_db >= 0 && margin_stop_db >= 0; }
};

// A design judged against its specification, and the circuit as built
// after a synthesis.
struct mask_report {
    bool judged = false;    // a record made on the stack starts unjudged too
    filter_mask mask;
    mask_verdict design;
    built_verdict built;
    std::vector<mask_region> regions;    // what the frequency views shade
    bool meets() const { return design.meets() && (!built.judged || built.meets()); }
};

#endif
