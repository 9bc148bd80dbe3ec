#include "engine/Bessel_roots.h"

#include <algorithm>
#include <cmath>

#include "io/Constants.h"

namespace {

using cld = std::complex<long double>;
constexpr int highest = 20;
// Aberth converges cubically from the starting circle; this many sweeps are
// several times what order 20 needs.
constexpr int max_sweeps = 500;
constexpr int polish_steps = 3;

// p(x) and p'(x) by Horner's rule, a[0..n] in ascending powers.
void evaluate(const long double *a, int n, cld x, cld &p, cld &dp) {
    p = a[n];
    dp = 0;
    for (int k = n - 1; k >= 0; k--) {
        dp = dp * x + p;
        p = p * x + a[k];
    }
}

}  // namespace

void bessel_polynomial_roots(int n, std::complex<double> *upper) {
    long double factorial[2 * highest + 1] = {1};
    for (int i = 1; i <= 2 * n; i++) factorial[i] = factorial[i - 1] * i;
    long double a[highest + 1];
    for (int k = 0; k <= n; k++) a[k] = factorial[2 * n - k] / (std::ldexp(1.0L, n - k) * factorial[k] * factorial[n - k]);
    // Roots lie near a circle of radius about n; start off the real axis.
    cld z[highest];
    const long double radius = std::pow(a[0], 1.0L / n);
    for (int i = 0; i < n; i++) z[i] = std::polar(radius, (2.0L * pi * i + 0.7L) / n);
    for (int sweep = 0; sweep < max_sweeps; sweep++) {
        long double largest_step = 0;
        for (int i = 0; i < n; i++) {
            cld p, dp;
            evaluate(a, n, z[i], p, dp);
            if (p == cld(0)) continue;
            const cld ratio = p / dp;
            cld sum = 0;
            for (int j = 0; j < n; j++)
                if (j != i) sum += 1.0L / (z[i] - z[j]);
            const cld step = ratio / (1.0L - ratio * sum);
            z[i] -= step;
            largest_step = std::max(largest_step, std::abs(step) / std::abs(z[i]));
        }
        if (largest_step < 1e-19L) break;
    }
    for (int i = 0; i < n; i++)
        for (int s = 0; s < polish_steps; s++) {
            cld p, dp;
            evaluate(a, n, z[i], p, dp);
            if (dp != cld(0)) z[i] -= p / dp;
        }
    int count = 0;
    std::complex<double> found[highest];
    for (int i = 0; i < n; i++) {
        const std::complex<double> r(static_cast<double>(z[i].real()), static_cast<double>(z[i].imag()));
        // The odd order's real root comes out with a rounding-sized imaginary part.
        if (std::fabs(r.imag()) < 1e-12 * std::abs(r)) found[count++] = {r.real(), 0.0};
        else if (r.imag() > 0) found[count++] = r;
    }
    std::sort(found, found + count, [](auto x, auto y) { return x.imag() > y.imag(); });
    std::copy(found, found + count, upper);
}
