#ifndef TARNWICK_REFUSAL_H
#define TARNWICK_REFUSAL_H

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

// What every step that may refuse gives back: nothing when it went ahead,
// or the message of the design it will not carry out, as the user reads it.
// Only the design command (and the window, in its one place) shows it.
class [[nodiscard]] refusal {
public:
    refusal() = default;
    refusal(std::string message) : message_(std::move(message)) {}
    refusal(const char *message) : message_(message) {}
    // True when the step refused.
    explicit operator bool() const { return !message_.empty(); }
    const std::string &message() const { return message_; }

private:
    std::string message_;   // empty: went ahead
};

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
