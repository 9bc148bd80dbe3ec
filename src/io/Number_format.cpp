#include "io/Number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale>
#include <ostream>

namespace {

// The binary exponent of a normal a > 0 (ilogb, without the library call).
int binary_exponent(double a) {
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    return static_cast<int>((bits >> 52) & 0x7ff) - 1023;
}

// The nearest integer to m, |m| < 2^52, halves away from zero: m + 0.5 is
// exact there, and the conversion truncates.
double rounded(double m) {
    return m >= 0 ? static_cast<double>(static_cast<std::int64_t>(m + 0.5))
                  : -static_cast<double>(static_cast<std::int64_t>(0.5 - m));
}

// %g's exponent form: d[.ddddd]e+XX, at least two exponent digits.
char *put_exponent_form(char *p, const char *digits, int kept, int x) {
    *p++ = digits[0];
    if (kept > 1) {
        *p++ = '.';
        p = std::copy(digits + 1, digits + kept, p);
    }
    *p++ = 'e';
    *p++ = x < 0 ? '-' : '+';
    const int e = x < 0 ? -x : x;
    if (e >= 100) *p++ = static_cast<char>('0' + e / 100);
    *p++ = static_cast<char>('0' + e / 10 % 10);
    *p++ = static_cast<char>('0' + e % 10);
    return p;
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

// 10^k for k = 0 .. 22, every one exact.
constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double six_digit_low = 1e5, six_digit_high = 1e6;
// The scaled value carries one rounding, below 2^-32 at six integer digits;
// a fraction this close to a half could be a tie decided by it.
constexpr double tie_margin = 1e-9;

// a 10^k, correctly rounded (one operation with an exact power).
double scaled(double a, int k) { return k >= 0 ? a * powers_of_ten[k] : a / powers_of_ten[-k]; }

// The six significant digits of a > 0 rounded to nearest and the decimal
// exponent of the rounded value, without a conversion of the exact binary
// value, wherever the scaling's rounding cannot change them.
bool six_digits_quickly(double a, char *digits, int &x) {
    if (!(a >= 1e-15 && a < 1e26)) return false;   // 10^(5-e) stays in the table
    int e = (binary_exponent(a) * 1233) >> 12;   // floor(log10 a), give or take one: log10 2 ~ 1233/4096
    double m = scaled(a, 5 - e);
    if (m >= six_digit_high) m = scaled(a, 5 - ++e);
    else if (m < six_digit_low) m = scaled(a, 5 - --e);
    if (!(m >= six_digit_low && m < six_digit_high)) return false;
    double n = rounded(m);
    if (0.5 - std::fabs(m - n) < tie_margin) return false;
    if (n == six_digit_high) {
        n = six_digit_low;
        e++;
    }
    // Two digits at a time: "00" to "99".
    static constexpr char pairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
    const auto v = static_cast<unsigned>(n);
    const unsigned high = v / 10000, middle = v / 100 % 100, low = v % 100;
    std::memcpy(digits, pairs + 2 * high, 2);
    std::memcpy(digits + 2, pairs + 2 * middle, 2);
    std::memcpy(digits + 4, pairs + 2 * low, 2);
    x = e;
    return true;
}

// The same from the correctly rounded scientific form "d.ddddde+XX".
void six_digits_exactly(double a, char *digits, int &x) {
    char sci[24];
    const char *end = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, 5).ptr;
    std::copy(sci, sci + 1, digits);
    std::copy(sci + 2, sci + 7, digits + 1);
    x = 0;
    for (const char *e = sci + 9; e < end; e++) x = 10 * x + (*e - '0');
    if (sci[8] == '-') x = -x;
}

}  // namespace

char *put_general(char *p, double d) {
    if (!std::isfinite(d)) return std::to_chars(p, p + 24, d).ptr;
    if (std::signbit(d)) *p++ = '-';
    const double a = std::fabs(d);
    char digits[6];
    int x;
    if (!six_digits_quickly(a, digits, x)) six_digits_exactly(a, digits, x);
    int kept = 6;   // significant digits left once trailing zeros go
    while (kept > 1 && digits[kept - 1] == '0') kept--;
    if (x < -4 || x >= 6) return put_exponent_form(p, digits, kept, x);
    return put_fixed_form(p, digits, kept, x);
}

std::string general(double d) {
    char buf[24];
    return std::string(buf, put_general(buf, d));
}

std::string complex_form(std::complex<double> c) {
    return "(" + general(c.real()) + "," + general(c.imag()) + ")";
}

namespace {

bool default_state(std::ostream &out) {
    return out.flags() == (std::ios_base::dec | std::ios_base::skipws) && out.precision() == 6 && out.width() == 0 &&
           out.getloc() == std::locale::classic();
}

}  // namespace

std::ostream &put_complex(std::ostream &out, std::complex<double> c) {
    if (!default_state(out)) return out << c;
    char text[64], *p = text;
    *p++ = '(';
    p = put_general(p, c.real());
    *p++ = ',';
    p = put_general(p, c.imag());
    *p++ = ')';
    return out.write(text, p - text);
}

std::ostream &put_general(std::ostream &out, double d) {
    if (!default_state(out)) return out << d;
    char text[32];
    return out.write(text, put_general(text, d) - text);
}

// to_chars with a precision prints as printf does in the "C" locale; 1e308
// with six decimals needs 316 characters.
std::string fixed(double d) {
    char buf[400];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 6).ptr);
}

std::string general_digits(double v, int digits) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits);
    return std::string(text, r.ptr);
}

std::string spice_number(double v) { return general_digits(v, 12); }

std::string c_literal(double v) {
    char buf[40];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 16).ptr);
}

std::string shortest(double v) {
    char buf[40];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string percent_text(double fraction) { return general(fraction * 100) + "%"; }

namespace {

// 10^k for k = 0 .. 9, exact.
constexpr double exact_powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr int largest_exact_power = 9;
constexpr double fixed_scale = 1000;   // %0.3f
constexpr double largest_fixed = 1e9;   // far inside 2^53 / 1000
// The significant digits of the general forms printed: the files' %g and
// the plot read-out's four.
constexpr int compared_digits[] = {6, 4};

// The nearest integer, unless m is a tie, where the scaling's own rounding
// could have decided it.
bool nearest(double m, double &n) {
    n = rounded(m);
    return std::fabs(m - n) != 0.5;
}

bool same_nearest(double ma, double mb) {
    double na, nb;
    return nearest(ma, na) && nearest(mb, nb) && na == nb;
}

bool same_general_text(double lo, double hi, int digits) {
    char a[32], b[32];
    const char *ea = std::to_chars(a, a + sizeof a, lo, std::chars_format::general, digits).ptr;
    const char *eb = std::to_chars(b, b + sizeof b, hi, std::chars_format::general, digits).ptr;
    return ea - a == eb - b && std::equal(static_cast<const char *>(a), ea, static_cast<const char *>(b));
}

// Both ends scaled by the same exact power to `digits` integer digits: the
// general form's digits are the nearest integers, its exponent fixed by
// their range. 0 < lo <= hi.
bool same_general_digits(double lo, double hi, int digits) {
    const double low = exact_powers[digits - 1], high = exact_powers[digits];
    // floor(log10 lo) is x or x + 1: log10(2) < 1233 / 4096
    int x = (binary_exponent(lo) * 1233) >> 12;
    const int top = digits - 1;
    if (top - x >= 0 && top - x <= largest_exact_power && lo * exact_powers[top - x] >= high) x++;
    if (top - x >= 0 && top - x <= largest_exact_power) {
        const double p = exact_powers[top - x];
        const double ma = lo * p, mb = hi * p;
        if (ma >= low && mb < high - 0.5) return same_nearest(ma, mb);
    }
    return same_general_text(lo, hi, digits);
}

}  // namespace

bool prints_alike(double lo, double hi) {
    if (!(lo <= hi) || std::signbit(lo) != std::signbit(hi)) return false;
    if (!(std::fabs(lo) < largest_fixed && std::fabs(hi) < largest_fixed)) return false;
    if (!same_nearest(lo * fixed_scale, hi * fixed_scale)) return false;
    const double a = std::fabs(lo < 0 ? hi : lo), b = std::fabs(lo < 0 ? lo : hi);
    if (a == 0) return b == 0;
    for (int digits : compared_digits)
        if (!same_general_digits(a, b, digits)) return false;
    return true;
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
