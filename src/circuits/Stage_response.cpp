#include "circuits/Stage_response.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <complex>

#include "io/Constants.h"
#include "circuits/Stage_circuit.h"

namespace {

using cplx = std::complex<double>;

// Circles from 2^-64 / T to 2^64 / T; beyond them a frequency is solved directly.
constexpr int least_exponent = -64, most_exponent = 64;

// |p(j y)|^2 for real coefficients: p(j y) = E(-y^2) + j y O(-y^2), E and O
// the polynomials of the even and of the odd coefficients.
double squared_on_axis(const double *a, int n, double y) {
    const double z = -y * y;
    double even = 0, odd = 0;
    int j = n;
    if (j % 2 == 1) even = a[--j];
    while (j >= 2) {
        j -= 2;
        odd = odd * z + a[j + 1];
        even = even * z + a[j];
    }
    return even * even - z * odd * odd;
}

// |N(j y)|^2 / |D(j y)|^2 of a fit, y = omega T / 2^e (omega times a power
// of 2: exact as a scaling); -1 where the squares leave the normal range of
// a double, as at a zero of the fitted denominator: solved directly there.
double fitted_ratio(double n2, double d2) {
    if (!(n2 >= DBL_MIN && d2 >= DBL_MIN && n2 <= DBL_MAX && d2 <= DBL_MAX)) return -1;
    return n2 / d2;
}

// squared_on_axis for n = N, in the same order, unrolled.
template <int N>
double squared_on_axis(const double *a, double y) {
    const double z = -y * y;
    double even = N % 2 == 1 ? a[N - 1] : 0, odd = 0;
#pragma GCC unroll 8
    for (int j = N - N % 2 - 2; j >= 0; j -= 2) {
        odd = odd * z + a[j + 1];
        even = even * z + a[j];
    }
    return even * even - z * odd * odd;
}

// The squares of a fit's numerator and denominator over a run of points on
// one circle, the coefficients' count fixed so that the points go side by
// side in vector registers.
template <int N>
void squares_on_axis(const double *numerator, const double *denominator, double inverse_radius,
                     const double *omega, int n, double *n2, double *d2) {
    for (int i = 0; i < n; i++) {
        const double y = omega[i] * inverse_radius;
        n2[i] = squared_on_axis<N>(numerator, y);
        d2[i] = squared_on_axis<N>(denominator, y);
    }
}

void squares_on_axis(const double *numerator, const double *denominator, int count, double inverse_radius,
                     const double *omega, int n, double *n2, double *d2) {
    switch (count) {
    case 3: return squares_on_axis<3>(numerator, denominator, inverse_radius, omega, n, n2, d2);
    case 4: return squares_on_axis<4>(numerator, denominator, inverse_radius, omega, n, n2, d2);
    case 5: return squares_on_axis<5>(numerator, denominator, inverse_radius, omega, n, n2, d2);
    default:
        for (int i = 0; i < n; i++) {
            const double y = omega[i] * inverse_radius;
            n2[i] = squared_on_axis(numerator, count, y);
            d2[i] = squared_on_axis(denominator, count, y);
        }
    }
}

// e in d = m 2^e, 1/2 <= m < 1, for a positive normal d; below every
// circle otherwise.
int binary_exponent(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    return d > 0 && biased != 0 && biased != 0x7ff ? biased - 1022 : least_exponent - 1;
}

}  // namespace

stage_response::stage_response(const built_stage &s, int number, const opamp_model &m)
    : system_(stage_circuit(s, number, input_node), m), T_(s.T),
      slot_(most_exponent - least_exponent + 1, -1) {}

const stage_response::fit &stage_response::fitted(int e) {
    short &slot = slot_[e - least_exponent];
    if (slot >= 0) return fits_[slot];
    slot = static_cast<short>(fits_.size());
    fit &f = fits_.emplace_back();
    // Degree at most the number of reactive elements: one point more than that.
    const int M = system_.reactive + 1;
    if (M > fit_room) return f;
    const double radius = std::ldexp(1 / T_, e);
    cplx num[fit_room / 2 + 1], den[fit_room / 2 + 1];
    for (int k = 0; k <= M / 2; k++) {
        const transfer_terms t = on_real_axis(k, M) ? terms_at(system_, k == 0 ? radius : -radius)
                                                    : terms_at(system_, circle_point(radius, k, M));
        if (t.denominator == cplx(0)) return f;
        num[k] = t.numerator;
        den[k] = t.denominator;
    }
    f.inverse_radius = std::ldexp(T_, -e);
    f.count = M;
    coefficients_from_circle(num, M, f.numerator);
    coefficients_from_circle(den, M, f.denominator);
    f.usable = true;
    return f;
}

double stage_response::squared_on_circle(int e, double omega) {
    if (e < least_exponent || e > most_exponent) return -1;
    const fit &f = fitted(e);
    if (!f.usable) return -1;
    const double y = omega * f.inverse_radius;
    return fitted_ratio(squared_on_axis(f.numerator, f.count, y), squared_on_axis(f.denominator, f.count, y));
}

double stage_response::solved(double omega) const {
    return omega == 0 ? std::fabs(transfer(system_, 0.0)) : std::abs(transfer(system_, cplx(0, omega)));
}

double stage_response::magnitude(double omega) {
    const double r = squared_on_circle(binary_exponent(omega * T_), omega);
    return r < 0 ? solved(omega) : std::sqrt(r);
}

void stage_response::multiply_squared(const std::vector<double> &omega, std::vector<double> &squared) {
    const int solves = (system_.reactive + 1) / 2 + 1;  // a fit's M/2 + 1
    std::vector<int> circle(omega.size()), held(slot_.size());
    for (std::size_t i = 0; i < omega.size(); i++) {
        circle[i] = binary_exponent(omega[i] * T_);
        if (circle[i] >= least_exponent && circle[i] <= most_exponent) held[circle[i] - least_exponent]++;
    }
    // Each point's fit, or none: index e - least_exponent + 1, 0 outside the circles.
    std::vector<const fit *> by_circle(slot_.size() + 1, nullptr);
    fits_.reserve(slot_.size());  // the pointers stay put
    for (std::size_t c = 0; c < slot_.size(); c++)
        if (held[c] > solves) {
            const fit &f = fitted(static_cast<int>(c) + least_exponent);
            if (f.usable) by_circle[c + 1] = &f;
        }
    // A circle's points are a run where the frequencies ascend.
    std::vector<double> n2(omega.size(), -1.0), d2(omega.size(), -1.0);
    for (std::size_t i = 0, end; i < omega.size(); i = end) {
        const int e = circle[i];
        for (end = i + 1; end < omega.size() && circle[end] == e;) end++;
        if (const fit *f = by_circle[e >= least_exponent && e <= most_exponent ? e - least_exponent + 1 : 0])
            squares_on_axis(f->numerator, f->denominator, f->count, f->inverse_radius, &omega[i],
                            static_cast<int>(end - i), &n2[i], &d2[i]);
    }
    for (std::size_t i = 0; i < omega.size(); i++) {
        if (const double r = fitted_ratio(n2[i], d2[i]); r >= 0) {
            squared[i] *= r;
            continue;
        }
        const double m = solved(omega[i]);
        squared[i] *= m * m;
    }
}
