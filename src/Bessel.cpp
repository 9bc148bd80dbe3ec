/*
 * Finds the poles of a Bessel prototype by building the reverse Bessel polynomial and dividing
 * quadratic factors out of it until a linear or quadratic rest can be solved directly. Poles are
 * stored pair by pair with a real one last, so they need sorting before code that expects the real
 * pole in the middle slot. The roots are also dumped to pfile.z, and type becomes 'P' only once
 * they have been found.
 */
#include <algorithm>
#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

#include "Calcs.h"
#include "Messages.h"
#include "Output_file.h"
#include "Refusal.h"

namespace {

constexpr int bessel_max_degree = 19;      // the working arrays' 20 coefficients

// Reverse Bessel polynomial B(n) = (2n-1) B(n-1) + s^2 B(n-2), descending powers.
void bessel_polynomial(int n, double *a, double *b) {
    // Both arrays run in ascending powers: B(2) = 3 + 3s + s^2 and B(1) = 1 + s. For n = 3, b
    // becomes 15, 15, 6, 1, and a is its reverse.
    double bb[20] = {3, 3, 1}, bbb[20] = {1, 1};
    for (int i = 3; i <= n; i++) {
        for (int j = 0; j <= n; j++) b[j] = (2 * i - 1) * bb[j];
        for (int j = 2; j <= n; j++) b[j] = bbb[j - 2] + b[j];
        for (int j = 0; j <= n; j++) {
            bbb[j] = bb[j];
            bb[j] = b[j];
        }
    }
    for (int i = 0; i <= n; i++) a[n - i] = b[i];
}

// Lin's method: fixed-point iteration for the factor s^2 + p s + q of a[0..m];
// the quotient is left in b[0..m-2].
void lin_factor(const double *a, double *b, int m, double limit, double &p, double &q) {
    p = 0.01;
    q = 0.01;
    do {
        b[0] = a[0];
        b[1] = a[1] - b[0] * p;
        for (int i = 2; i <= m; i++) b[i] = (a[i] - b[i - 2] * q) - b[i - 1] * p;
        if (b[m - 2] == 0) b[m - 2] = 1e-6;
        q = a[m] / b[m - 2];
        // b[m - 3] needs m to be at least 3, which the caller's loop keeps.
        p = (a[m - 1] - b[m - 3] * q) / b[m - 2];
    } while (std::fabs(b[m - 1]) >= limit || std::fabs(b[m]) >= limit);
}

maybe_refusal bessel_order_refusal(int n) {
    if (n <= 2 || n > std::min(max_poles, bessel_max_degree)) return refusal{messages::bessel_order};
    return {};
}

}  // namespace

std::string TFilter::bessel() {
    log("<Bessel>");
    const int n = static_cast<int>(poles);
    const std::string refused = say(bessel_order_refusal(n));
    if (!refused.empty()) return refused;
    const double limit = std::exp(1.252762968495368 * n) * 1e-5;   // 1e-5 * 3.5^n
    double a[20] = {}, b[20] = {};
    bessel_polynomial(n, a, b);
    std::ostringstream dump;
    dump.imbue(std::locale::classic());   // decimal points whatever the global locale
    dump << "Bessel: P " << n << " " << 0;
    int pp = 0, m = n;
    do {
        double p, q;
        lin_factor(a, b, m, limit, p, q);
        const double r = -p / 2, w = std::sqrt(q - (p * p) / 4);
        std::cout << "Solution at " << r << " +/- j*" << w << "\n";
        dump << " " << r << " " << w << "\n";
        st[pp].pole = {r, w};
        st[pp + 1].pole = {r, -w};
        pp += 2;
        // The quotient becomes the next polynomial; once m drops by 2, the remainder terms copied
        // along are not read again.
        for (int i = 0; i <= m; i++) a[i] = b[i];
        m -= 2;
    } while (m > 2);
    if (m == 1) {
        const double x = -a[1] / a[0];
        std::cout << "Solution at " << x << "\n";
        dump << " " << x;
        st[pp].pole = {x, 0.0};
    } else {
        const double r = -a[1] / (2 * a[0]);
        const double w = std::sqrt(a[2] * (4 * a[0]) - a[1] * a[1]) / (2 * a[0]);
        std::cout << "Solution' at " << r << " +/-j*" << w;
        dump << " " << r << " " << w;
        st[pp].pole = {r, w};
        st[pp + 1].pole = {r, -w};
    }
    // The dump only records the roots: a design goes ahead without it.
    output_file("pfile.z", dump.str(), messages::unable_pfile);
    for (int i = 0; i < n; i++) _pole(st[i].pole.real(), st[i].pole.imag());
    type = 'P';
    log("</Bessel>");
    return "";
}
