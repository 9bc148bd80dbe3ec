#ifndef TARNWICK_REFUSAL_H
#define TARNWICK_REFUSAL_H

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// A design the engine will not carry out: the message, as the user reads it.
struct refusal {
    std::string message;
};
using maybe_refusal = std::optional<refusal>;

// The operations that may refuse return the message they printed, or "".
// This is the one place where a refusal reaches standard output.
std::string say(const maybe_refusal &r);

// A message as a dialog or standard error shows it: without the blank lines
// and spaces around it.
std::string shown_words(std::string message);

// A value the user gave (an option, an entry's text, a line or key of a
// file, a path) as a message shows it, on one line and of bounded width:
// control characters and bytes that are not UTF-8 escaped ("\n", "\x1b",
// "\xff", "\u0085"), and more than max_chars characters cut in the middle
// to its first and last ones around "…".
std::string shown_value(std::string_view value, std::size_t max_chars = 60);
// The same between double quotes.
std::string quoted_value(std::string_view value);

// A class outside its enumeration: the message, the open command's report
// and log lines so far, and the end of the process with status -1.
[[noreturn]] void exit_unknown_class(const char *message);

#endif
