#include "Number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// %g's exponent form: d[.ddddd]e+XX.
char *put_exponent_form(char *p, const char *digits, int kept, const char *exponent, const char *end) {
    *p++ = digits[0];
    if (kept > 1) {
        *p++ = '.';
        p = std::copy(digits + 1, digits + kept, p);
    }
    return std::copy(exponent, end, p);
}

// %g's fixed form for a decimal exponent x from -4 to 5.
char *put_fixed_form(char *p, const char *digits, int kept, int x) {
    if (x < 0) {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -x - 1, '0');
        return std::copy(digits, digits + kept, p);
    }
    p = std::copy(digits, digits + x + 1, p);
    if (kept > x + 1) {
        *p++ = '.';
        p = std::copy(digits + x + 1, digits + kept, p);
    }
    return p;
}

}  // namespace

// Laid out from the correctly rounded scientific form "d.ddddde+XX" (one
// conversion instead of general's two).
char *put_general(char *p, double d) {
    char sci[24];
    const char *end = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific, 5).ptr;
    const char *s = sci;
    if (!std::isfinite(d)) return std::copy(s, end, p);
    if (*s == '-') *p++ = *s++;
    const char digits[6] = {s[0], s[2], s[3], s[4], s[5], s[6]};
    const char *exponent = s + 7;   // not terminated: read up to end
    int x = 0;
    for (const char *e = exponent + 2; e < end; e++) x = 10 * x + (*e - '0');
    if (exponent[1] == '-') x = -x;
    int kept = 6;   // significant digits left once trailing zeros go
    while (kept > 1 && digits[kept - 1] == '0') kept--;
    if (x < -4 || x >= 6) return put_exponent_form(p, digits, kept, exponent, end);
    return put_fixed_form(p, digits, kept, x);
}

std::string general(double d) {
    char buf[24];
    return std::string(buf, put_general(buf, d));
}

std::string complex_form(std::complex<double> c) {
    return "(" + general(c.real()) + "," + general(c.imag()) + ")";
}

// to_chars with a precision prints as printf does in the "C" locale; 1e308
// with six decimals needs 316 characters.
std::string fixed(double d) {
    char buf[400];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 6).ptr);
}

std::string csv_lines(const double *x, const double *y, int n) {
    std::string text(static_cast<std::size_t>(n) * 2 * 24, '\0');
    char *p = text.data();
    for (int i = 0; i < n; i++) {
        p = put_general(p, x[i]);
        *p++ = ',';
        *p++ = ' ';
        p = put_general(p, y[i]);
        *p++ = '\n';
    }
    text.resize(static_cast<std::size_t>(p - text.data()));
    return text;
}
