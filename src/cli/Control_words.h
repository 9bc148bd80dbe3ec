#ifndef TARNWICK_CONTROL_WORDS_H
#define TARNWICK_CONTROL_WORDS_H

#include <optional>
#include <string>

#include "cli/Design_command.h"

// The controls named by the words of the command line and of design files:
// one key per control ("class", "response", "circuit", "freq", "order",
// "ripple", "bandwidth", "fs", "stopband"), the same as the command line's options.
// Selectors take words ("low", "bessel", "sallen-key"), entries numbers.

// What the control window holds when it opens.
controls initial_controls();

// The keys in the order design files list them.
extern const char *const control_keys[];
extern const int control_key_count;
// Keys that design files hold only when their control is not at its initial value.
extern const char *const optional_control_keys[];
extern const int optional_control_key_count;

bool is_control_key(const std::string &key);

// Whether a design file lists the key: the stopband attenuation only where a
// response reads it or it is not the initial value, so that the files of the
// other designs stay as they were.
bool saved_in_design_file(const controls &c, const std::string &key);

// Puts the control of `key` to `value`; returns "" or why the value is not
// one it takes (c is then unchanged).
std::string set_control(controls &c, const std::string &key, const std::string &value);

// The word or number of `key` as a design file holds it; nullopt (with the
// reason in `why`) when the control's text is not one that set_control
// would take back.
std::optional<std::string> control_value(const controls &c, const std::string &key,
                                         std::string &why);

#endif
