#ifndef TARNWICK_LEAST_ORDER_H
#define TARNWICK_LEAST_ORDER_H

#include "engine/Enums.h"
#include "engine/Elliptic_functions.h"
#include "engine/Mask.h"

// The highest order a specification's search goes to.
constexpr int max_mask_order = 20;

// A mask as its low-pass prototype sees it: the pass edge at 1 rad/s, the
// nearest stop edge at omega_s > 1. A band-stop's pass band is narrowed to
// the geometric symmetry of its stop edges, which raises omega_s to the most
// any narrowing can give; the band classes' pass edges here are the ones
// the design keeps.
struct prototype_requirement {
    double omega_s;
    double pass[2];         // Hz
};
prototype_requirement prototype_requirement_of(filter_class c, const filter_mask &m);

// What the degree equations take from a mask, found once for all the
// responses: G's parts (10^(A/10) - 1 of Ap and As) and their logs, and
// omega_s's log, acosh and k = 1/omega_s with K(k) and K(k').
struct mask_ratios {
    double gp, gs, log_gp, log_gs;
    double omega_s, log_ws, acosh_ws;
    modulus k;
    double K, Kc;
};
mask_ratios ratios_of(double ap_db, double as_db, double omega_s);

// The order, as a real number, at which the response just meets ap_db at 1
// and as_db from omega_s on (its degree equation); the least order is its
// ceiling. Bessel has no such equation: NaN.
double exact_order(shape_class s, double ap_db, double as_db, double omega_s);
double exact_order(shape_class s, const mask_ratios &x);

// The ceiling of exact_order, or 0 when it is above max_mask_order.
int least_order(shape_class s, double ap_db, double as_db, double omega_s);
int least_order(shape_class s, const mask_ratios &x);


// Where a design of order n puts a mask's slack: the excess ratio
// G = (10^(As/10) - 1) / (10^(Ap/10) - 1) that order n reaches at omega_s
// beyond the mask's is split evenly, on a log scale, between the pass band
// (attenuation ap_db below Ap at the pass edge) and the stop band (as_db
// above As at the stop edge). w3 is the -3 dB point over the pass edge, in
// the prototype's frequency; the ripple and the stop-band attenuation are
// what the response's own controls take (Chebyshev, elliptic: ripple_db;
// inverse Chebyshev, elliptic: stopband_db).
struct mask_placement {
    double w3;
    double ap_db, as_db;
    double ripple_db, stopband_db;
};
mask_placement place_in_mask(shape_class s, int n, double ap_db, double as_db, double omega_s);
// What the order table takes: the ripple and attenuation the response's
// controls take, and w3 of a Butterworth or inverse Chebyshev design (a
// Chebyshev's or an elliptic's comes from the program's own prototype);
// the rest NaN.
mask_placement order_placement(shape_class s, int n, const mask_ratios &x);

// The log of the excess ratio that order n reaches at the mask's omega_s.
double log_excess_ratio(shape_class s, int n, const mask_ratios &x);

#endif
