#include <algorithm>
#include <complex>
#include <iostream>
#include <locale>
#include <mutex>
#include <sstream>

#include "engine/Bessel_roots.h"
#include "engine/Calcs.h"
#include "io/Command_output.h"
#include "io/Messages.h"
#include "io/Output_file.h"
#include "io/Refusal.h"

namespace {

constexpr int lowest_order = 1, highest_order = max_poles;
// The orders of Lin's table; the others are solved afresh.
constexpr int lowest_tabled = 3, highest_tabled = 10;

// The roots of the reverse Bessel polynomial B(n) = (2n-1) B(n-1) + s^2 B(n-2)
// as Lin's method finds them: the fixed-point iteration for a factor
// s^2 + p s + q, from p = q = 0.01 until both remainders are below
// 1e-5 * 3.5^n, one pair (-p/2, sqrt(q - p^2/4)) per factor divided out;
// then the last real root (odd n) or the last pair. The iteration depends on
// the order alone: these are its results, bit for bit.
struct bessel_row {
    int order;
    std::complex<double> roots[(max_poles + 1) / 2];   // the upper half-plane's, in the order found
};
const bessel_row bessel_roots[] = {
    {3, {{-0x1.d6c2619bf812p+0, 0x1.c11e593ca5273p+0}, {-0x1.293e03d1e7d33p+1, 0}}},
    {4, {{-0x1.72b819ef333e5p+1, 0x1.bc0242deaaaaap-1}, {-0x1.0d4862fa507dbp+1, 0x1.5425a9bd0ddb8p+1}}},
    {5, {{-0x1.ad0bd57caaad8p+1, 0x1.be1e9d6837827p+0}, {-0x1.298f4ec6ebef2p+1, 0x1.c916f1dfd13b1p+1}, {-0x1.d2ca7daae158ep+1, 0}}},
    {6, {{-0x1.de2bb7fc24572p+1, 0x1.50292bff61b47p+1}, {-0x1.0fe1dcedb571dp+2, 0x1.bc7cddbf664b3p-1}, {-0x1.420f58d469918p+1, 0x1.1f882f11920e9p+2}}},
    {7, {{-0x1.308794ce3fdd3p+2, 0x1.bd41fe349e3a7p+0}, {-0x1.047c4be88244ep+2, 0x1.c23223c156bd1p+1}, {-0x1.57ceddca87353p+1, 0x1.5ada6a3a1d418p+2}, {-0x1.3e4ac595b96ccp+2, 0}}},
    {8, {{-0x1.4d1c13a8caac1p+2, 0x1.4edea4851021fp+1}, {-0x1.179214a8edbbp+2, 0x1.1a85d1a4f001ep+2}, {-0x1.659a4804f0187p+2, 0x1.bcb38c7c7616ap-1}, {-0x1.6b67822076072p+1, 0x1.96aa678c9ad88p+2}}},
    {9, {{-0x1.8847817bc33ffp+2, 0x1.bce3b537281c3p+0}, {-0x1.66ae9521cf9cbp+2, 0x1.bfc3b4779baeep+1}, {-0x1.28d84e124c72cp+2, 0x1.544ccc6ae55c8p+2}, {-0x1.7dacf479d9b1ep+1, 0x1.d2428b0000de1p+2}, {-0x1.9384fabbc6c34p+2, 0}}},
    {10, {{-0x1.a760eab2c76d1p+2, 0x1.4e47d33a672b8p+1}, {-0x1.7debf07a1a2bbp+2, 0x1.18a2e23ab66eap+2}, {-0x1.38b7daf490a53p+2, 0x1.8e64c90e74e72p+2}, {-0x1.bb16ed3e69cc5p+2, 0x1.b8fde7d6b568dp-1}, {-0x1.8dcf2f83a0c5cp+1, 0x1.077161c727c91p+3}}}
};

// The table's row, or the roots found for an order outside it, in the
// table's arrangement: the pairs by descending imaginary part, then the last
// pair or the real root.
bessel_row roots_of_order(int n) {
    if (n >= lowest_tabled && n <= highest_tabled) return bessel_roots[n - lowest_tabled];
    bessel_row row{n, {}};
    bessel_polynomial_roots(n, row.roots);
    return row;
}

refusal bessel_order_refusal(int n) {
    if (n < lowest_order || n > highest_order) return refusal{messages::bessel_order};
    return {};
}

}  // namespace

bool bessel_upper_roots(int n, std::complex<double> *upper) {
    if (bessel_order_refusal(n)) return false;
    // Each order's roots found once: the search for an untabled order takes
    // milliseconds, and they depend on the order alone.
    static std::once_flag found[highest_order + 1];
    static bessel_row rows[highest_order + 1];
    std::call_once(found[n], [n] { rows[n] = roots_of_order(n); });
    std::copy(rows[n].roots, rows[n].roots + (n + 1) / 2, upper);
    return true;
}

refusal TFilter::bessel() {
    log("<Bessel>");
    const int n = static_cast<int>(poles);
    const refusal refused = bessel_order_refusal(n);
    if (refused) return refused;
    std::complex<double> roots[(max_poles + 1) / 2];
    bessel_upper_roots(n, roots);
    std::ostringstream dump;
    dump.imbue(std::locale::classic());   // decimal points whatever the global locale
    dump << "Bessel: P " << n << " " << 0;
    const int factors = (n - 1) / 2;   // divided out before the last one or two roots
    int pp = 0;
    for (int k = 0; k < factors; k++) {
        const double r = roots[k].real(), w = roots[k].imag();
        command_out() << "Solution at " << r << " +/- j*" << w << "\n";
        dump << " " << r << " " << w << "\n";
        st[pp].pole = {r, w};
        st[pp + 1].pole = {r, -w};
        pp += 2;
    }
    const double r = roots[factors].real(), w = roots[factors].imag();
    if (n % 2) {
        command_out() << "Solution at " << r << "\n";
        dump << " " << r;
        st[pp].pole = {r, 0.0};
    } else {
        command_out() << "Solution' at " << r << " +/-j*" << w;
        dump << " " << r << " " << w;
        st[pp].pole = {r, w};
        st[pp + 1].pole = {r, -w};
    }
    // The dump only records the roots: a design goes ahead without it.
    output_file("pfile.z", dump.str(), messages::unable_pfile);
    type = 'P';
    log("</Bessel>");
    return "";
}
