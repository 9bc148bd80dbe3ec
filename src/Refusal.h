#ifndef TARNWICK_REFUSAL_H
#define TARNWICK_REFUSAL_H

#include <iosfwd>
#include <optional>
#include <string>

// A design the engine will not carry out: the message, as the user reads it.
struct refusal {
    std::string message;
};
using maybe_refusal = std::optional<refusal>;

// The operations that may refuse return the message they printed, or "".
// This is the one place where a refusal reaches standard output.
std::string say(const maybe_refusal &r);

// A class outside its enumeration: the message (and, when given, whatever
// the report holds so far) and the end of the process with status -1.
[[noreturn]] void exit_unknown_class(const char *message, std::ostream *report = nullptr);

#endif
