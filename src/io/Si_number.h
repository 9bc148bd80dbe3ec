#ifndef TARNWICK_SI_NUMBER_H
#define TARNWICK_SI_NUMBER_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A number as the command line and design files take it, whatever the
// locale: a decimal number ("1000", "4.7", "1e3", "-5", ".5"), optionally
// followed by one SI prefix: p n u µ m k M G (M is mega, m milli). No
// blanks, no hexadecimal, nothing that is not finite, no exponent together
// with a prefix ("1e3k").
std::optional<double> si_number(std::string_view text);

// The entry text for such a number: the text itself when it has no prefix,
// so that the control reads it as typed; else the shortest text that reads
// back as the same double.
std::optional<std::string> si_number_text(std::string_view text);

// The number at the start of `text`, as the control window's entries read
// it: an optional sign, a decimal number and either an exponent or one SI
// prefix right after it ("1k" is 1000, "1kHz" 1000 followed by "Hz"); the
// same double as si_number gives for that part. `length` receives how many
// bytes it took; nullopt when no number starts there, or it is not finite.
std::optional<double> leading_si_number(std::string_view text, std::size_t &length);

// The shortest %.*g text that reads back as v, as an entry or a design
// file shows a number.
std::string entry_text(double v);

// An order: an optional minus sign and decimal digits that fit an int.
std::optional<int> whole_number(std::string_view text);

#endif
