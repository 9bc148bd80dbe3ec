#ifndef TARNWICK_ZERO_PROTOTYPES_H
#define TARNWICK_ZERO_PROTOTYPES_H

// The prototypes with zeros on the j omega axis (TFilter::inverse_chebyshev
// in Inverse_chebyshev.cpp, TFilter::elliptic in Elliptic.cpp), both 3 dB
// below their pass band's peak at 1 rad/s.

// 10^(-3/10): the squared gain 3 dB down.
double minus_3_db_power();

#endif
