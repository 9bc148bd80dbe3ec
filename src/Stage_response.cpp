#include "Stage_response.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <complex>

#include "Constants.h"
#include "Stage_circuit.h"

namespace {

using cplx = std::complex<double>;

// Circles from 2^-64 / T to 2^64 / T; beyond them a frequency is solved directly.
constexpr int least_exponent = -64, most_exponent = 64;

// |p(j y)|^2 for real coefficients: p(j y) = E(-y^2) + j y O(-y^2), E and O
// the polynomials of the even and of the odd coefficients.
double squared_on_axis(const std::vector<double> &a, double y) {
    const double z = -y * y;
    double even = 0, odd = 0;
    std::size_t j = a.size();
    if (j % 2 == 1) even = a[--j];
    while (j >= 2) {
        j -= 2;
        odd = odd * z + a[j + 1];
        even = even * z + a[j];
    }
    return even * even - z * odd * odd;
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
      fits_(most_exponent - least_exponent + 1) {}

void stage_response::fit_circle(fit &f, int e) const {
    f.tried = true;
    // Degree at most the number of reactive elements: one point more than that.
    const int M = system_.reactive + 1;
    const double radius = std::ldexp(1 / T_, e);
    std::vector<cplx> num(M / 2 + 1), den(M / 2 + 1);
    for (int k = 0; k <= M / 2; k++) {
        const transfer_terms t = on_real_axis(k, M) ? terms_at(system_, k == 0 ? radius : -radius)
                                                    : terms_at(system_, circle_point(radius, k, M));
        if (t.denominator == cplx(0)) return;
        num[k] = t.numerator;
        den[k] = t.denominator;
    }
    f.inverse_radius = std::ldexp(T_, -e);
    f.numerator = coefficients_from_circle(num, M);
    f.denominator = coefficients_from_circle(den, M);
    f.usable = true;
}

double stage_response::squared_on_circle(int e, double omega) {
    if (e < least_exponent || e > most_exponent) return -1;
    fit &f = fits_[e - least_exponent];
    if (!f.tried) fit_circle(f, e);
    if (!f.usable) return -1;
    const double y = omega * f.inverse_radius;  // a power of 2: exact as a scaling
    const double n2 = squared_on_axis(f.numerator, y), d2 = squared_on_axis(f.denominator, y);
    // Squares outside the normal range of a double, as a zero of the fitted
    // denominator, are solved directly.
    if (!(n2 >= DBL_MIN && d2 >= DBL_MIN && n2 <= DBL_MAX && d2 <= DBL_MAX)) return -1;
    return n2 / d2;
}

double stage_response::solved_squared(double omega) const {
    const double m = std::abs(transfer(system_, cplx(0, omega)));
    return m * m;
}

double stage_response::magnitude(double omega) {
    const double r = squared_on_circle(binary_exponent(omega * T_), omega);
    return r < 0 ? std::abs(transfer(system_, cplx(0, omega))) : std::sqrt(r);
}

void stage_response::multiply_squared(const std::vector<double> &omega, std::vector<double> &squared) {
    const int solves = (system_.reactive + 1) / 2 + 1;  // a fit's M/2 + 1
    std::vector<int> circle(omega.size()), held(fits_.size());
    for (std::size_t i = 0; i < omega.size(); i++) {
        circle[i] = binary_exponent(omega[i] * T_);
        if (circle[i] >= least_exponent && circle[i] <= most_exponent) held[circle[i] - least_exponent]++;
    }
    for (std::size_t i = 0; i < omega.size(); i++) {
        const int e = circle[i];
        const bool fitted = e >= least_exponent && e <= most_exponent && held[e - least_exponent] > solves;
        const double r = fitted ? squared_on_circle(e, omega[i]) : -1;
        squared[i] *= r < 0 ? solved_squared(omega[i]) : r;
    }
}
