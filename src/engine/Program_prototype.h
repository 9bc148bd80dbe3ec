#ifndef TARNWICK_PROGRAM_PROTOTYPE_H
#define TARNWICK_PROGRAM_PROTOTYPE_H

#include <complex>
#include <limits>

#include "engine/Design_limits.h"
#include "engine/Enums.h"
#include "engine/Least_order.h"
#include "engine/Order_table.h"

// The prototypes the order table measures, made as the design command makes
// them, without its printing and logging.
namespace program_prototypes {

// A prototype as the program makes it: 3 dB below its peak at 1 rad/s,
// with where its ripples lie (rad/s) and how deep (power ratios below the peak).
struct prototype {
    int poles = 0, zeros = 0;
    std::complex<double> p[max_mask_order];
    std::complex<double> z[max_mask_order];
    double peak_over_dc = 1;            // the peak's power over the power at 0 rad/s
    double trough = 1;                  // the pass band's troughs below the peak
    double first_trough = std::numeric_limits<double>::infinity();   // the lowest; 0 when at 0 rad/s, infinite for none
    double stop_level = 0;              // the stop band's peaks below the peak; 0 for none
    double last_stop_peak = 0;          // the highest, infinite when at infinity
    double ripple_edge = 1;             // a Chebyshev's or an elliptic's: where its ripple band ends
};

// The power gain |H(j w)|^2 up to a constant.
double power(const prototype &h, double w);

// Divides the poles by the program's own 3 dB point (w3_hint, rad/s, 0 for
// none: a point at most the 3 dB point that the gain stays above up to);
// returns that point, 0 where the program refuses.
double normalise(prototype &h, double w3_hint = 0);

// The Butterworth and Bessel prototypes depend on their order alone; each
// order's is made once, when first asked for.
struct order_prototype {
    bool laid_out = false;   // false: the program does not design the order
    prototype unnormalised;  // Bessel's poles as TFilter::bessel lays them out and sorts them
    prototype normalised;
    double omega = 0;        // what normalise divided by; 0 where the program refuses
    // |H(0)|^2 / |H(j x)|^2 of the unnormalised prototype: its x^2
    // coefficient, sum (sigma^2 - omega^2) / |p|^4, and its value at 0, prod |p|^2.
    double a1 = 0, at_zero = 1;
};
const order_prototype &butterworth_of(int n);
const order_prototype &bessel_of(int n);

// Where an all-pole prototype with a monotonic fall is at_db below its gain at 0.
// When beyond is given, 0 as soon as a point w found to lie at or above the
// root has |H(0)|^2 / |H(j w scale)|^2 below ratio: then the root's is too.
struct attenuation_beyond {
    double scale, ratio;
};
double attenuation_point(const prototype &h, double at_db, const attenuation_beyond *beyond = nullptr);

// The highest prototype order the program designs for the class.
int highest_order(filter_class c);

// The program's prototype of a design, or false where it refuses the
// design's parameters.
bool program_prototype(filter_class c, const design_point &d, prototype &h);

}  // namespace program_prototypes

#endif
