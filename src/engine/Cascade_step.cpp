#include "engine/Cascade_step.h"

#include <cmath>
#include <vector>

namespace {

using real = long double;

// A square matrix, row by row.
struct matrix {
    int n;
    std::vector<real> a;
    explicit matrix(int size) : n(size), a(static_cast<std::size_t>(size) * size, 0) {}
    real &operator()(int i, int j) { return a[static_cast<std::size_t>(i) * n + j]; }
    real operator()(int i, int j) const { return a[static_cast<std::size_t>(i) * n + j]; }
};

matrix product(const matrix &x, const matrix &y) {
    matrix r(x.n);
    for (int i = 0; i < x.n; i++)
        for (int k = 0; k < x.n; k++) {
            const real v = x(i, k);
            if (v == 0) continue;
            for (int j = 0; j < x.n; j++) r(i, j) += v * y(k, j);
        }
    return r;
}

real row_sum_norm(const matrix &x) {
    real largest = 0;
    for (int i = 0; i < x.n; i++) {
        real sum = 0;
        for (int j = 0; j < x.n; j++) sum += std::fabs(x(i, j));
        if (sum > largest) largest = sum;
    }
    return largest;
}

// e^m: m / 2^s of norm at most 1/2, its Taylor series to the last term that
// still adds, then s squarings.
matrix exponential(matrix m) {
    constexpr real scaled_norm = 0.5L;
    constexpr int max_terms = 40;
    const real norm = row_sum_norm(m);
    int squarings = norm > scaled_norm ? static_cast<int>(std::ceil(std::log2(norm / scaled_norm))) : 0;
    const real scale = std::ldexp(1.0L, -squarings);
    for (real &v : m.a) v *= scale;
    matrix sum(m.n), term(m.n);
    for (int i = 0; i < m.n; i++) sum(i, i) = term(i, i) = 1;
    for (int k = 1; k <= max_terms; k++) {
        term = product(term, m);
        for (real &v : term.a) v /= k;
        bool adds = false;
        for (std::size_t i = 0; i < sum.a.size(); i++) {
            const real before = sum.a[i];
            sum.a[i] += term.a[i];
            adds = adds || sum.a[i] != before;
        }
        if (!adds) break;
    }
    for (int i = 0; i < squarings; i++) sum = product(sum, sum);
    return sum;
}

// The cascade built so far: x' = A x + B u, its output y = C x + D u.
struct state_space {
    int states = 0;
    std::vector<std::vector<real>> A;
    std::vector<real> B, C;
    real D = 1;   // no section yet: y = u

    // A new state at index returned, driven by nothing yet.
    int add_state() {
        for (auto &row : A) row.push_back(0);
        A.emplace_back(states + 1, 0);
        B.push_back(0);
        C.push_back(0);
        return states++;
    }
    // x_i' += w v, v the cascade's output so far.
    void drive(int i, real w, const std::vector<real> &c, real d) {
        for (std::size_t j = 0; j < c.size(); j++) A[i][j] += w * c[j];
        B[i] += w * d;
    }
};

enum class numerator { constant, s, s_squared, notch };

// The section w0^2 N(s) / (s^2 + a1 s + w0^2) after the cascade so far; the
// notch's N is (s^2 + wz^2) / w0^2.
void add_pair(state_space &ss, real a1, real w0, numerator top, real wz = 0) {
    const std::vector<real> c = ss.C;
    const real d = ss.D;
    const int x1 = ss.add_state(), x2 = ss.add_state();
    std::vector<real> v = c;
    v.resize(ss.states, 0);
    ss.A[x1][x2] = w0;                      // x1' = w0 x2
    ss.drive(x2, w0, v, d);                 // x2' = w0 (v - x1) - a1 x2
    ss.A[x2][x1] -= w0;
    ss.A[x2][x2] -= a1;
    ss.C.assign(ss.states, 0);
    ss.D = 0;
    switch (top) {
    case numerator::constant: ss.C[x1] = 1; break;
    case numerator::s: ss.C[x2] = 1; break;
    case numerator::s_squared:              // s^2 / D = 1 - (a1 s + w0^2) / D
    case numerator::notch:                  // and + (wz^2 / w0^2) w0^2 / D
        ss.C = v;
        ss.C[x1] -= 1;
        ss.C[x2] -= a1 / w0;
        if (top == numerator::notch) ss.C[x1] += wz * wz / (w0 * w0);
        ss.D = d;
        break;
    }
}

// l / (s + l), or s / (s + l) = 1 - l / (s + l).
void add_lag(state_space &ss, real l, bool low_pass) {
    const std::vector<real> c = ss.C;
    const real d = ss.D;
    const int x = ss.add_state();
    std::vector<real> v = c;
    v.resize(ss.states, 0);
    ss.drive(x, l, v, d);
    ss.A[x][x] -= l;
    ss.C.assign(ss.states, 0);
    ss.D = 0;
    if (low_pass) {
        ss.C[x] = 1;
    } else {
        ss.C = v;
        ss.C[x] -= 1;
        ss.D = d;
    }
}

}  // namespace

void cascade_step(const pole_zero_set &h, filter_class fclass, double tmax, double out[grid_points]) {
    const numerator top = fclass == Highpass   ? numerator::s_squared
                          : fclass == Bandpass ? numerator::s
                                               : numerator::constant;
    state_space ss;
    // h.gain over the sections' own high-frequency or d.c. gains.
    real gain = h.gain;
    const std::size_t n = h.poles.size();
    // A pair's zeros follow its class's, or are a notch's +-j wz (as
    // cascade_of lists them, stage by stage): the notch's gain at infinity is 1.
    std::size_t zero = 0;
    for (std::size_t k = 0; k + 1 < n; k += 2) {
        const std::complex<real> p1 = h.poles[k], p2 = h.poles[k + 1];
        const real a1 = -(p1 + p2).real(), w0 = std::sqrt((p1 * p2).real());
        if (zero < h.zeros.size() && h.zeros[zero].imag() != 0) {
            add_pair(ss, a1, w0, numerator::notch, h.zeros[zero].imag());
            zero += 2;
            continue;
        }
        zero += top == numerator::s_squared ? 2 : top == numerator::s ? 1 : 0;
        add_pair(ss, a1, w0, top);
        gain /= top == numerator::s_squared ? 1 : top == numerator::s ? w0 : w0 * w0;
    }
    if (n % 2 == 1) {
        const real l = -static_cast<real>(h.poles.back().real());
        add_lag(ss, l, fclass == Lowpass);
        if (fclass == Lowpass) gain /= l;
    }

    const int size = ss.states + 1;
    const real dt = static_cast<real>(tmax) / grid_points;
    matrix m(size);
    for (int i = 0; i < ss.states; i++) {
        for (int j = 0; j < ss.states; j++) m(i, j) = ss.A[i][j] * dt;
        m(i, ss.states) = ss.B[i] * dt;
    }
    const matrix e = exponential(m);
    std::vector<real> x(ss.states, 0), next(ss.states);
    for (int i = 0; i < grid_points; i++) {
        real y = ss.D;
        for (int j = 0; j < ss.states; j++) y += ss.C[j] * x[j];
        out[i] = static_cast<double>(gain * y);
        for (int r = 0; r < ss.states; r++) {
            real v = e(r, ss.states);
            for (int j = 0; j < ss.states; j++) v += e(r, j) * x[j];
            next[r] = v;
        }
        x.swap(next);
    }
}
