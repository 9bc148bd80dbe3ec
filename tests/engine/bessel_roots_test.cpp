// The Bessel roots come from a table; here Lin's iteration that made it runs
// as written, and every order's poles, standard output and "pfile.z" must be
// the same, bit for bit and byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/Calcs.h"
#include "support/files.h"

using namespace test_support;

namespace {

struct plain_bessel {
    std::complex<double> poles[max_poles];
    std::string out, dump;
};

// Reverse Bessel polynomial B(n) = (2n-1) B(n-1) + s^2 B(n-2), descending powers.
void polynomial(int n, double *a, double *b) {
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

// Lin's method: the factor s^2 + p s + q of a[0..m], the quotient in b.
void lin_factor(const double *a, double *b, int m, double limit, double &p, double &q) {
    p = 0.01;
    q = 0.01;
    do {
        b[0] = a[0];
        b[1] = a[1] - b[0] * p;
        for (int i = 2; i <= m; i++) b[i] = (a[i] - b[i - 2] * q) - b[i - 1] * p;
        if (b[m - 2] == 0) b[m - 2] = 1e-6;
        q = a[m] / b[m - 2];
        p = (a[m - 1] - b[m - 3] * q) / b[m - 2];
    } while (std::fabs(b[m - 1]) >= limit || std::fabs(b[m]) >= limit);
}

plain_bessel iterate(int n) {
    plain_bessel r;
    std::ostringstream out, dump;
    dump << "Bessel: P " << n << " " << 0;
    const double limit = std::exp(1.252762968495368 * n) * 1e-5;
    double a[20] = {}, b[20] = {};
    polynomial(n, a, b);
    int pp = 0, m = n;
    do {
        double p, q;
        lin_factor(a, b, m, limit, p, q);
        const double re = -p / 2, w = std::sqrt(q - (p * p) / 4);
        out << "Solution at " << re << " +/- j*" << w << "\n";
        dump << " " << re << " " << w << "\n";
        r.poles[pp++] = {re, w};
        r.poles[pp++] = {re, -w};
        for (int i = 0; i <= m; i++) a[i] = b[i];
        m -= 2;
    } while (m > 2);
    if (m == 1) {
        const double x = -a[1] / a[0];
        out << "Solution at " << x << "\n";
        dump << " " << x;
        r.poles[pp] = {x, 0.0};
    } else {
        const double re = -a[1] / (2 * a[0]);
        const double w = std::sqrt(a[2] * (4 * a[0]) - a[1] * a[1]) / (2 * a[0]);
        out << "Solution' at " << re << " +/-j*" << w;
        dump << " " << re << " " << w;
        r.poles[pp] = {re, w};
        r.poles[pp + 1] = {re, -w};
    }
    r.out = out.str();
    r.dump = dump.str();
    return r;
}

TEST(BesselRoots, TheTableIsLinsIterationForEachOfItsOrders) {
    scratch_directory dir;
    for (unsigned n = 3; n <= 10; n++) {   // the orders of the table
        SCOPED_TRACE(n);
        const plain_bessel want = iterate(static_cast<int>(n));
        TFilter f;
        f.poles = n;
        std::string refused;
        EXPECT_EQ(captured([&] { refused = f.bessel().message(); }), want.out);
        EXPECT_EQ(refused, "");
        EXPECT_EQ(read("pfile.z"), want.dump);
        for (unsigned i = 0; i < n; i++) {
            EXPECT_EQ(std::memcmp(&f.st[i].pole, &want.poles[i], sizeof want.poles[i]), 0) << i;
        }
    }
}

}  // namespace
