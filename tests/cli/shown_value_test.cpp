// A value as messages quote it: on one line, escaped where it is not
// printable UTF-8, and cut in the middle past 60 characters.
#include <gtest/gtest.h>

#include <string>

#include "io/Refusal.h"

namespace {

TEST(ShownValue, EscapesAndCuts) {
    const std::string ellipsis = "\u2026";
    const struct {
        std::string value, shown;
    } cases[] = {
        {"", ""},
        {"1k", "1k"},
        {"2.2\u00b5 \u03bc \u2126 \U0001F600", "2.2\u00b5 \u03bc \u2126 \U0001F600"},   // UTF-8 stays
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("\0\x1b\x7f", 3), "\\x00\\x1b\\x7f"},
        {"\xff\xb5x\xc3", "\\xff\\xb5x\\xc3"},            // not UTF-8, a sequence cut short
        {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},   // overlong, a surrogate
        {"\xc2\x85|\u2028", "\\u0085|\\u2028"},              // C1 control, line separator
        {std::string(60, 'x'), std::string(60, 'x')},
        {std::string(40, 'a') + std::string(21, 'b'), std::string(39, 'a') + ellipsis + std::string(20, 'b')},
        // Characters are counted, not bytes.
        {std::string(50, 'a') + [] { std::string m; for (int i = 0; i < 50; i++) m += "\u00b5"; return m; }(),
         std::string(39, 'a') + ellipsis + [] { std::string m; for (int i = 0; i < 20; i++) m += "\u00b5"; return m; }()},
        {"\n" + std::string(100, 'x') + "\n", "\\n" + std::string(38, 'x') + ellipsis + std::string(19, 'x') + "\\n"},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(shown_value(k.value), k.shown) << k.value.substr(0, 80);
        EXPECT_EQ(quoted_value(k.value), "\"" + k.shown + "\"");
    }
}

}  // namespace
