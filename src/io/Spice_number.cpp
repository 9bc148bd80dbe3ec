/*
 * Formats a double as %.*g does in the C locale, so 1e-9 becomes 1e-09.
 */
#include "io/Spice_number.h"

#include <charconv>

std::string spice_digits(double v, int precision) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    return std::string(buf, r.ptr);
}

std::string spice_number(double v) { return spice_digits(v, 12); }
