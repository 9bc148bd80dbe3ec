#ifndef TARNWICK_ZERO_PROTOTYPES_H
#define TARNWICK_ZERO_PROTOTYPES_H

// The prototypes with zeros on the j omega axis (TFilter::inverse_chebyshev
// in Inverse_chebyshev.cpp, TFilter::elliptic in Elliptic.cpp), both 3 dB
// below their pass band's peak at 1 rad/s.

#include <complex>

// 10^(-3/10): the squared gain 3 dB down.
double minus_3_db_power();

// The generators' poles and zeros of order n, in the order of the pole and
// zero lists; returns the number of zeros.
// An inverse Chebyshev prototype's 1/eps = sqrt(10^(As/10) - 1) and its
// stop edge ws, as it computes them.
struct inverse_chebyshev_scale {
    double inverse_eps, ws;
};
unsigned inverse_chebyshev_prototype(unsigned n, double stopband, std::complex<double> *poles,
                                     std::complex<double> *zeros, inverse_chebyshev_scale *scale = nullptr);

// The elliptic prototype's modulus k (its stop band from 1/k before the
// scaling), K(k) and the -3 dB point w3 every pole and zero was divided by.
struct elliptic_scale {
    double k, K, w3;
    // sn(K/n, k), from u = (n - 1) K / n as cn(u) / dn(u) (sn(K - u) = cd u).
    double sn_first;
    double eps2_p;       // 10^(Ap/10) - 1
    double stop_power;   // 10^(As/10)
};
elliptic_scale elliptic_prototype(unsigned n, double ripple, double stopband, std::complex<double> *poles,
                                  std::complex<double> *zeros, unsigned &zero_count);

#endif
