#include "engine/Elliptic_functions.h"

#include <algorithm>
#include <cmath>

#include "io/Constants.h"

namespace {

// The mean converges quadratically: once |a - b| < 1e-15 a the remaining
// correction, about (a - b)^2 / 8a, is below double precision (a tolerance
// under 2^-52 is never met and runs every step). From k' = 1e-300 it takes 6.
constexpr int max_landen_steps = 40;
constexpr double landen_tolerance = 1e-15;

// k = 4 sqrt(q) (sum q^(m(m+1)))^2 / (1 + 2 sum q^(m^2))^2, for q at most
// e^-pi, where 30 terms are beyond double precision. The terms fall: once
// one is below 2^-54 of its sum, under half its last place, it and every
// later one leave the sum as it is.
constexpr int theta_terms = 30;
constexpr double unchanged_share = 0x1p-54;
double theta_ratio(double log_q) {
    const double q = std::exp(log_q);
    double even = 0, odd = 0;
    bool odd_done = false, even_done = false;
    for (int m = 0; m < theta_terms && !(odd_done && even_done); m++) {
        if (!odd_done) {
            const double t = std::exp(log_q * m * (m + 1));
            odd_done = t < odd * unchanged_share;
            odd += t;
        }
        if (m > 0 && !even_done) {
            const double t = std::exp(log_q * m * m);
            even_done = t < even * unchanged_share;
            even += t;
        }
    }
    const double r = odd / (1 + 2 * even);
    return 4 * std::sqrt(q) * r * r;
}

}  // namespace

modulus from_k(double k) { return {k, std::sqrt((1 - k) * (1 + k))}; }
modulus from_kc(double kc) { return {std::sqrt((1 - kc) * (1 + kc)), kc}; }

double complete_integral(const modulus &m) {
    double a = 1, b = m.kc;
    for (int i = 0; i < max_landen_steps && std::fabs(a - b) > landen_tolerance * a; i++) {
        const double next = (a + b) / 2;
        b = std::sqrt(a * b);
        a = next;
    }
    return pi / (a + b);
}

// tan(phi_(n+1) - phi_n) = (b_n / a_n) tan phi_n, phi_(n+1) near 2 phi_n;
// F = phi_N / (2^N a_N).
double incomplete_integral(double phi, const modulus &m) {
    double a = 1, b = m.kc, scale = 1;
    for (int i = 0; i < max_landen_steps && std::fabs(a - b) > landen_tolerance * a; i++) {
        phi = phi + std::atan(b / a * std::tan(phi)) + pi * std::floor(phi / pi + 0.5);
        const double next = (a + b) / 2;
        b = std::sqrt(a * b);
        a = next;
        scale *= 2;
    }
    return phi / (scale * a);
}

// phi_N = 2^N a_N u, phi_(n-1) = (phi_n + asin(c_n / a_n sin phi_n)) / 2;
// sn = sin phi_0, cn = cos phi_0, dn = cos phi_0 / cos(phi_1 - phi_0).
// The points' ladders run side by side, each step of one independent of
// the others'.
void jacobi_functions(const double *u, int count, const modulus &m, jacobi *out) {
    double a[max_landen_steps + 1], c[max_landen_steps + 1];
    a[0] = 1;
    c[0] = m.k;
    double b = m.kc;
    int n = 0;
    while (n < max_landen_steps && std::fabs(c[n]) > landen_tolerance * a[n]) {
        a[n + 1] = (a[n] + b) / 2;
        c[n + 1] = (a[n] - b) / 2;
        b = std::sqrt(a[n] * b);
        n++;
    }
    constexpr int most = 32;
    double phi[most], before[most];
    for (int first = 0; first < count; first += most) {
        const int points = std::min(most, count - first);
        for (int j = 0; j < points; j++) before[j] = phi[j] = std::ldexp(a[n] * u[first + j], n);
        for (int i = n; i > 0; i--) {
            const double ratio = c[i] / a[i];
            for (int j = 0; j < points; j++) {
                // Every phi is then u itself: sin, asin and cos are exact there.
                if (u[first + j] == 0) continue;
                before[j] = phi[j];
                phi[j] = (phi[j] + std::asin(ratio * std::sin(phi[j]))) / 2;
            }
        }
        for (int j = 0; j < points; j++) {
            jacobi &r = out[first + j];
            if (u[first + j] == 0) {
                r = {u[first + j], 1.0, 1.0};
                continue;
            }
            r.sn = std::sin(phi[j]);
            r.cn = std::cos(phi[j]);
            r.dn = n == 0 ? 1.0 : r.cn / std::cos(before[j] - phi[j]);
        }
    }
}

jacobi jacobi_functions(double u, const modulus &m) {
    jacobi r;
    jacobi_functions(&u, 1, m, &r);
    return r;
}

modulus modulus_of_nome(double log_q) {
    const double log_qc = pi * pi / log_q;   // the complementary nome's log
    if (log_q <= log_qc) return from_k(theta_ratio(log_q));
    return from_kc(theta_ratio(log_qc));
}
