/*
 * Pins down the strict number parsers, which take a whole text or refuse it. Unlike the entries
 * read by read_controls, where "12abc" gives 12, trailing text, spaces and a leading plus are
 * refused here.
 */
#include <gtest/gtest.h>

#include "io/Si_number.h"

namespace {

struct si_case {
    const char *text;
    double value;
    // A text without a prefix passes through as typed ("1.0", "1e3"), while a prefixed one is
    // rewritten as a plain number: "12.5k" becomes "12500".
    const char *entry;   // what the control receives
};

TEST(SiNumber, TextsWithTheirValues) {
    const si_case cases[] = {
        {"1000", 1000, "1000"},        {"1.0", 1, "1.0"},          {"1k", 1e3, "1000"},
        {"4.7M", 4.7e6, "4700000"},    {"100m", 0.1, "0.1"},        {"2.2u", 2.2e-6, "2.2e-06"},
        {"2.2\xc2\xb5", 2.2e-6, "2.2e-06"}, {"2.2\xce\xbc", 2.2e-6, "2.2e-06"},
        {"33n", 33e-9, "3.3e-08"},     {"10p", 1e-11, "1e-11"},     {"1.5G", 1.5e9, "1.5e+09"},
        {"-5", -5, "-5"},              {".5k", 500, "500"},         {"1e3", 1000, "1e3"},
        {"0", 0, "0"},                 {"0.99", 0.99, "0.99"},      {"12.5k", 12500, "12500"},
    };
    for (const si_case &c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<double> v = si_number(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.value);   // the nearest double, as typing the plain number gives
        EXPECT_EQ(si_number_text(c.text).value_or("<none>"), c.entry);
    }
}

TEST(SiNumber, BadTextsAreRefused) {
    for (const char *text : {"1kk", "k", "1e999", "-1e999", "nan", "inf", "-inf", "", " 1", "1 ",
                             "1e3k", "0x10", "1K", "1,5", "abc", "12abc", "1.5.2", "+5", "m", "1km"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(si_number(text).has_value());
        EXPECT_FALSE(si_number_text(text).has_value());
    }
}

TEST(SiNumber, WholeNumbers) {
    EXPECT_EQ(whole_number("3"), 3);
    EXPECT_EQ(whole_number("-3"), -3);
    // Leading zeros stay decimal; read as octal this would be 8.
    EXPECT_EQ(whole_number("0010"), 10);
    // The last text has only digits but exceeds a 32-bit int, so it must be refused rather than
    // wrapped.
    for (const char *text : {"", "3.5", "1k", "3 ", "abc", "99999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(whole_number(text).has_value());
    }
}

}  // namespace
