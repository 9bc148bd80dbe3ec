// The two number vocabularies: the forms files hold, which read back as the
// same double, and the forms people read, with their prefixes, signs and dashes.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "io/Engineering_format.h"
#include "io/Number_format.h"
#include "io/Si_number.h"

namespace {

TEST(NumberForms, EngineeringNotationTrimmed) {
    struct notation_case {
        double v;
        const char *unit, *text;
    };
    const notation_case cases[] = {
        {19100, "Ω", "19.1 kΩ"}, {19282.83, "Ω", "19.2828 kΩ"},
        {6.8e-9, "F", "6.8 nF"}, {4.699999809e-9, "F", "4.7 nF"},
        {999.9996, "Ω", "1 kΩ"}, {1e6, "Hz", "1 MHz"},
        {56.2, "Ω", "56.2 Ω"},   {2.2e-12, "F", "2.2 pF"},
        {1e-6, "F", "1 µF"},     {0, "Ω", "0 Ω"},
        {NAN, "Ω", "—"},
    };
    for (const notation_case &c : cases) EXPECT_EQ(engineering_trimmed(c.v, c.unit), c.text);
}

// The read-outs' forms, each against what printf gives in the "C" locale.
TEST(NumberForms, ForPeople) {
    struct form_case {
        std::string got, expected;
    };
    const form_case cases[] = {
        {engineering(1000, "Hz"), "1.000 kHz"},
        {engineering(-3.0103, "dB"), "-3.010 dB"},
        {engineering(44.721e-9, "s"), "44.72 ns"},
        {engineering(999.96, "Hz"), "1.000 kHz"},   // rounds into the next prefix
        {engineering(1234.5678, "Hz", 6), "1.23457 kHz"},
        {tick_label(1500, "Hz"), "1.5 kHz"},
        {db_text(-0.004), "0.00 dB"},
        {db_text(-3.0103), "-3.01 dB"},
        {db_of_gain(0.99999), "-0.00 dB"},
        {signed_db(0.35), "+0.35 dB"},
        {signed_db(-0.004), "+0.00 dB"},
        {signed_change(1.00012), "+0.012 %"},
        {signed_change(NAN), "—"},
        {figure_or(INFINITY, "-"), "-"},
        {figure_with_unit(47000, "Hz"), "47000 Hz"},
        {figure_with_unit(2.5, ""), "2.5"},
        {percent_figure(0.975), "97.5 %"},
        {db_at_hz(-1.20449, 1234.56), "1.204 dB at 1234.6 Hz"},
        {hz_text(12345.6), "1.235e+04 Hz"},
        {fixed_decimals(2.5, 0), "2"},   // the tie to even, as printf
    };
    for (const form_case &c : cases) EXPECT_EQ(c.got, c.expected);
}

// What files hold reads back: the shortest texts exactly, the general
// forms to their digits.
TEST(NumberForms, ForMachinesReadBack) {
    for (double v : {0.1, 1.0 / 3, 4.7e6, 1e-30, 12345.678901234567, -2.5e-300}) {
        EXPECT_EQ(std::strtod(shortest(v).c_str(), nullptr), v) << shortest(v);
        EXPECT_EQ(std::strtod(c_literal(v).c_str(), nullptr), v) << c_literal(v);
        EXPECT_EQ(si_number(entry_text(v)), v) << entry_text(v);
    }
    EXPECT_EQ(c_literal(0.5), "5.0000000000000000e-01");
    EXPECT_EQ(general(1.0 / 3), "0.333333");
    EXPECT_EQ(general_digits(1.0 / 3, 4), "0.3333");
    EXPECT_EQ(spice_number(1.0 / 3), "0.333333333333");
    EXPECT_EQ(entry_text(1000), "1e+03");
    EXPECT_EQ(percent_text(0.005), "0.5%");
}

// What a stream prints of a number and of a complex one, by its own
// operators and through put_general and put_complex, on the streams the
// commands use and on streams whose state or locale is not the default's.
TEST(NumberForms, StreamFormsAsTheStreamsOwn) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 1.0 / 3, -2.5e-300, 4.7e6, 999999.5, 1e-5, 123456789.0, inf, -inf};
    std::locale comma = std::locale::classic();
    try {
        comma = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error &) {   // not installed: the other cases still hold
    }
    const auto setups = {
        +[](std::ostream &) {},
        +[](std::ostream &o) { o << std::setprecision(3); },
        +[](std::ostream &o) { o << std::fixed; },
        +[](std::ostream &o) { o << std::setw(12); },
    };
    for (double re : values)
        for (double im : values) {
            for (const auto &setup : setups)
                for (const std::locale &l : {std::locale::classic(), comma}) {
                    std::ostringstream by_operator, by_form;
                    by_operator.imbue(l);
                    by_form.imbue(l);
                    setup(by_operator);
                    setup(by_form);
                    by_operator << std::complex<double>(re, im) << ' ' << re;
                    put_general(put_complex(by_form, {re, im}) << ' ', re);
                    EXPECT_EQ(by_form.str(), by_operator.str()) << re << " " << im;
                }
        }
}

}  // namespace
