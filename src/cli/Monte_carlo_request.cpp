/*
 * Turns the Monte Carlo words of the command line into options, and the results into CSV text and
 * a one-line summary. Reading goes in the order runs, seed, yield and stops at the first word that
 * fails, returning a message that names its option; what was read before it is already stored.
 * Words not given leave the runs and seed as the caller set them.
 */
#include "cli/Monte_carlo_request.h"

#include <cmath>
#include <cstdlib>

#include "io/Number_format.h"
#include "io/Refusal.h"
#include "io/Si_number.h"
#include "io/Engineering_format.h"

namespace {

constexpr const char *not_runs = " is not a number of runs from 1 to 1000000";
constexpr const char *not_seed = " is not a seed: a whole number from 0 to 18446744073709551615";
constexpr const char *not_yield = " is not a yield from 0% to 100%";

// A whole number of decimal digits only, up to `most`.
bool digits_up_to(const std::string &text, unsigned long long most, unsigned long long &value) {
    // The largest 64-bit value has 20 digits, so longer text is refused, leading zeros included.
    if (text.empty() || text.size() > 20) return false;
    unsigned long long v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        const unsigned digit = static_cast<unsigned>(ch - '0');
        // Tests before multiplying, so v cannot overflow. With a limit of 1000000 and v at 100000,
        // a next digit 0 gives 1000000 / 10 = 100000 and passes, while 1 gives 999999 / 10 = 99999
        // and is refused. The limit must be at least 9, or the subtraction wraps.
        if (v > (most - digit) / 10) return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}


}  // namespace

std::string read_monte_carlo_words(const monte_carlo_words &w, monte_carlo_options &o, double &min_yield) {
    unsigned long long v = 0;
    if (w.runs != nullptr) {
        if (!digits_up_to(w.runs, most_runs, v) || v < 1) return "--monte-carlo: " + quoted_value(w.runs) + not_runs;
        o.runs = static_cast<long>(v);
    }
    if (w.seed != nullptr) {
        if (!digits_up_to(w.seed, ~0ULL, v)) return "--seed: " + quoted_value(w.seed) + not_seed;
        o.seed = v;
    }
    min_yield = 0;
    if (w.min_yield != nullptr) {
        std::string text = w.min_yield;
        if (!text.empty() && text.back() == '%') text.pop_back();
        const std::optional<std::string> plain = si_number_text(text);
        // Only text already in its plain form counts, so a value that si_number_text would rewrite
        // is refused.
        const std::optional<double> p = plain && *plain == text ? si_number(text) : std::nullopt;
        if (!p || *p < 0 || *p > 100) return "--min-yield: " + quoted_value(w.min_yield) + not_yield;
        // Kept as a fraction: 97.3% becomes 0.973.
        min_yield = *p / 100;
    }
    return "";
}

std::string monte_carlo_csv(const monte_carlo_result &m) {
    std::string text = "Run, Passband gain (dB), F3dB (Hz), Margin (dB), Passed\n";
    text.reserve(text.size() + m.figures.size() * 48);
    long run = 0;
    for (const run_figures &f : m.figures) {
        text += std::to_string(run++);
        text += ", ";
        text += general(f.passband_gain_db);
        text += ", ";
        // A run with no finite -3 dB frequency leaves the field empty, keeping the columns in
        // place.
        text += std::isfinite(f.f3db) ? general(f.f3db) : "";
        text += ", ";
        text += general(f.margin_db);
        // A margin of exactly 0 passes.
        text += f.margin_db >= 0 ? ", 1\n" : ", 0\n";
    }
    return text;
}

std::string monte_carlo_summary(const monte_carlo_result &m) {
    return "Monte Carlo: " + std::to_string(m.runs) + " runs, seed " + std::to_string(m.seed) + ": yield " +
           percent_figure(m.yield) + " (" + percent_figure(m.yield_low) + " to " + percent_figure(m.yield_high) + ")";
}
