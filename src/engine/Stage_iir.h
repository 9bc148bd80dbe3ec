#ifndef TARNWICK_STAGE_IIR_H
#define TARNWICK_STAGE_IIR_H

#include <string>

#include "engine/Enums.h"

// One bilinear-transform biquad:
//   y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2],  x[n] = k in[n]
struct iir {
    int i;               // the constructor's loop counter, left at 3
    double a0;           // leading denominator coefficient before normalisation
    double a1, a2;       // denominator, normalised to a leading 1
    double b0, b1, b2;   // numerator, divided by the same a0
    double k;            // input scale
    double y[3];         // output history, y[0] newest
    double x[3];         // scaled input history, x[0] newest

    iir() : i(3), k(1.0), y{}, x{} {}
    // The discrete synthesis (digital/Discrete.cpp); a notch's zeros at the
    // prewarped Omega_z_ac, none when it is 0.
    void transform(filter_class fclass, double Omega_ac, double q, double Omega_z_ac = 0);
    // Adds section `stage`'s difference equation to the text of "./out.c".
    void write(int stage, std::string &out_c) const;
};


#endif
