#ifndef TARNWICK_OPAMP_WORDS_H
#define TARNWICK_OPAMP_WORDS_H

#include <string>
#include <utility>
#include <vector>

#include "cli/Opamp_controls.h"

// The op-amp's words on the command line and in a design file's [opamp]
// group: "opamp-a0", "opamp-en", "opamp-en-corner", "opamp-in",
// "opamp-rout", "opamp-cin", "opamp-slew", "supply" (both rails, +V and
// -V), "supply-pos", "supply-neg", "swing", "temperature", "noise-band".

struct opamp_word {
    const char *key;
    const char *help;  // the command line's
    const char *arg;
};
extern const opamp_word opamp_words[];
extern const int opamp_word_count;

bool is_opamp_key(const std::string &key);

// Puts the entry of `key` to `value` (empty clears it); "" or why the value
// is not one it takes (c then unchanged).
std::string set_opamp_control(opamp_controls &c, const std::string &key, const std::string &value);

// The group's keys and values, those given, in the order of the words;
// empty when none is.
std::vector<std::pair<std::string, std::string>> opamp_file_values(const opamp_controls &c);

#endif
