// Over a table of designs, every E-series value the circuit files print is
// its series' own decimal: "2.2e-09", never "2.20000004768e-09" or
// "2.2000000000000002e-09", in "Circuit.txt", "Circuit.cir" and the JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Design_json.h"
#include "circuits/Preferred_values.h"
#include "cli_support.h"

namespace cli_test {
namespace {

// The significant digits of a printed number: "4.7e-09" has 2, "16200" 3.
int significant_digits(const std::string &text) {
    // The exponent is cut off first, so its digits don't count; with no exponent, find_first_of
    // gives npos and the whole text is kept. Sign and point are dropped too: "0.047" leaves
    // "0047", whose first and last nonzero digits are at 2 and 3, giving 2. A text with no nonzero
    // digit gives 0.
    std::string digits;
    for (char c : text.substr(0, text.find_first_of("eE"))) {
        if (c >= '0' && c <= '9') digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    std::size_t last = digits.find_last_not_of('0');
    // Zeros before the point of an integer ("16200") are the decade's.
    return static_cast<int>(last - first + 1);
}

// A series member at any decade, printed with no more digits than the series has.
bool clean_member(const std::string &text, const series &t, int digits) {
    // Two tests are needed: "2.2000000000000002e-09" lies within the 1e-12 tolerance of 2.2 and
    // fails on its 17 digits, while "2.3e-09" is short enough and fails unless the table holds
    // 2.3. Written as !(v > 0), the check also turns away NaN and text that strtod reads as 0.
    const double v = std::strtod(text.c_str(), nullptr);
    if (!(v > 0) || significant_digits(text) > digits) return false;
    // Scales the value into one decade: for 4.7e-09 the logarithm is about -8.33, its floor -9,
    // and x is 4.7. The tolerance is relative and takes up the rounding of this division.
    const double x = v / std::pow(10.0, std::floor(std::log10(v)));
    // The index runs up to t.count itself, so the table must have count + 1 readable entries.
    for (int i = 0; i <= t.count; i++)
        if (std::fabs(t.values[i] / x - 1) < 1e-12) return true;
    return false;
}

struct design_case {
    const char *type, *response, *circuit, *order, *freq, *resistors;
};

// The full product of the lists: 2 * 3 * 3 * 2 * 7 * 3 = 756 designs. A new entry in one list
// multiplies the running time of the test.
std::vector<design_case> table() {
    std::vector<design_case> cases;
    for (const char *circuit : {"Sallen and Key", "Rauch"})
        for (const char *type : {"Low-pass", "High-pass", "Band-pass"})
            for (const char *response : {"Butterworth", "Chebyshev", "Bessel"})
                for (const char *order : {"3", "4"})
                    for (const char *freq : {"1", "33", "470", "1500", "6800", "22000", "1e6"})
                        for (const char *resistors : {"Exact", "E24", "E96"})
                            cases.push_back({type, response, circuit, order, freq, resistors});
    return cases;
}

TEST(CleanValues, EverySeriesValueIsPrintedAsItsOwnDecimal) {
    // name = value in Circuit.txt; "C1_s2 a b value" in Circuit.cir; "C1": value in the JSON.
    const std::regex report_line(R"(^(R\d|C\d|Ra|Rb) = (\S+)$)");
    // Group 1 is the name with its stage suffix, group 2 the bare name and group 3 the value, so
    // the check below takes groups 2 and 3.
    const std::regex netlist_line(R"(^((R\d|C\d|Ra|Rb)_s\d+) \S+ \S+ (\S+)$)");
    // The re delimiter is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    const std::regex json_value(R"re("(R\d|C\d|Ra|Rb)": ([-+.0-9eE]+))re");
    // Capacitors are held to this series in every design, also where the resistors are exact.
    const series e6 = preferred_series(_e6);
    int checked = 0;
    for (const design_case &k : table()) {
        const std::string what = std::string(k.type) + " " + k.response + " " + k.circuit +
                                 " order " + k.order + " at " + k.freq + " " + k.resistors;
        SCOPED_TRACE(what);
        const double f = std::strtod(k.freq, nullptr);
        controls c{k.type, k.response, k.circuit, k.freq, "", k.order, "1", std::to_string(f / 4)};
        c.resistors = k.resistors;
        // The reference is to storage that the next call overwrites, so all checks on it stay
        // within this pass of the loop.
        const window_result &r = window_command("Syn\n", c);
        ASSERT_EQ(r.outcome.refusal, "");
        const bool exact = std::string(k.resistors) == "Exact";
        const series resistors = resistor_table(
            exact ? resistor_series::exact
                  : std::string(k.resistors) == "E24" ? resistor_series::e24 : resistor_series::e96);
        const int resistor_digits = std::string(k.resistors) == "E96" ? 3 : 2;
        auto check = [&](const std::string &name, const std::string &text, const char *file) {
            // Exact resistors belong to no series and are skipped, which is why the digit limit of
            // 2 they get above has no effect.
            if (name[0] == 'R' && exact) return;
            const bool ok = name[0] == 'C' ? clean_member(text, e6, 2)
                                           : clean_member(text, resistors, resistor_digits);
            EXPECT_TRUE(ok) << file << ": " << name << " = " << text;
            checked++;
        };
        std::istringstream report(r.files.at("Circuit.txt"));
        for (std::string line; std::getline(report, line);) {
            std::smatch m;
            // A resistor printed as "inf" has no decimal to compare.
            if (std::regex_match(line, m, report_line) && m[2] != "inf") check(m[1], m[2], "Circuit.txt");
        }
        std::istringstream netlist(r.files.at("Circuit.cir"));
        for (std::string line; std::getline(netlist, line);) {
            std::smatch m;
            if (std::regex_match(line, m, netlist_line)) check(m[2], m[3], "Circuit.cir");
        }
        const std::string json = design_json(r.record, &r.record, true, "");
        const std::size_t built = json.find("\"built\"");
        // Values from "built" onwards are left out of the check; without that key, npos keeps the
        // whole text. The copy has a name because the regex iterators point into it throughout the
        // loop.
        const std::string parts = json.substr(0, built);
        for (auto it = std::sregex_iterator(parts.begin(), parts.end(), json_value);
             it != std::sregex_iterator(); ++it)
            check((*it)[1], (*it)[2], "JSON");
    }
    // Guards against an empty pass: if a pattern stopped matching the printed form, its checks
    // would silently vanish. The bound asks for nearly 7 values per design on average.
    EXPECT_GT(checked, 5000);
}

}  // namespace
}  // namespace cli_test
