/*
 * Makes text fit for a message, and ends the process on an unknown class. A value is walked twice,
 * one UTF-8 character or stray byte at a time: the first pass counts, the second escapes and
 * copies, leaving out the middle when there are too many. Both passes step by the length the
 * character helper reports, so they agree on where each character begins.
 */
#include "io/Refusal.h"
#include "io/Command_scope.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

std::string shown_words(std::string message) {
    // On blank text the first search gives npos and everything is erased; the second then gives
    // npos too, and npos + 1 wraps to 0.
    message.erase(0, message.find_first_not_of(" \n"));
    message.erase(message.find_last_not_of(" \n") + 1);
    return message;
}

namespace {

constexpr const char *ellipsis = "\u2026";

std::string escaped(const char *format, unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t sequence_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned lead = byte(i);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                                  : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; k++)
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    // No overlong forms, surrogates or code points past U+10FFFF.
    const unsigned second = n > 1 ? byte(i + 1) : 0;
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) || (lead == 0xf0 && second < 0x90) ||
        (lead == 0xf4 && second >= 0x90))
        return 0;
    return n;
}

// One character as a message shows it.
std::string shown_character(std::string_view s, std::size_t i, std::size_t &length) {
    length = sequence_length(s, i);
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (length == 0) {
        // A bad byte counts as one character, so the caller's loop moves on and resumes at the
        // next byte.
        length = 1;
        return escaped("\\x%02x", c);
    }
    if (length == 1) {
        switch (c) {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: return c < 0x20 || c == 0x7f ? escaped("\\x%02x", c) : std::string(1, static_cast<char>(c));
        }
    }
    // C1 controls (U+0080 to U+009F) and the line and paragraph separators.
    const std::string_view sequence = s.substr(i, length);
    // After 0xc2 the second byte equals the code point: c2 85 is U+0085.
    if (length == 2 && c == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0)
        return escaped("\\u%04x", static_cast<unsigned char>(s[i + 1]));
    if (sequence == "\u2028" || sequence == "\u2029")
        return escaped("\\u%04x", sequence == "\u2028" ? 0x2028 : 0x2029);
    return std::string(sequence);
}

}  // namespace

std::string shown_value(std::string_view value, std::size_t max_chars) {
    std::size_t count = 0;
    for (std::size_t i = 0, length = 0; i < value.size(); i += length, count++) shown_character(value, i, length);
    // Over the room: two thirds of it for the start, the rest for the end.
    const bool cut = count > max_chars;
    // With 100 characters and room for 60, the head is 59 * 2 / 3 = 39 and the tail starts at 80:
    // 39 + 1 + 20 = 60. An escape counts as one character, though it prints up to six.
    const std::size_t head = cut ? (max_chars - 1) * 2 / 3 : count, tail_from = cut ? count - (max_chars - 1 - head) : count;
    std::string shown;
    std::size_t k = 0;
    for (std::size_t i = 0, length = 0; i < value.size(); i += length, k++) {
        std::string c = shown_character(value, i, length);
        if (k < head || k >= tail_from) shown += c;
        if (cut && k + 1 == head) shown += ellipsis;
    }
    return shown;
}

std::string quoted_value(std::string_view value) { return "\"" + shown_value(value) + "\""; }

void exit_unknown_class(const char *message) {
    command_out() << message;
    // std::exit does not unwind the stack, so the open scopes are ended by hand first.
    command_scope::end_all();
    std::cout.flush();
    std::exit(-1);
}
