/*
 * Checks how read_controls turns the texts of a controls value into the numbers and classes of a
 * TFilter. Each table row starts from valid texts, replaces one entry, presets the matching filter
 * field and compares that field after the call. The preset matters because an empty entry keeps
 * the old value, while an unusable one is replaced by a default or, for the sampling frequency,
 * ignored. Further tests cover the default that depends on another field and the three selectors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cli/Design_command.h"

namespace {

// The texts are matched to members by position, so a change in the order of the members of
// controls must be repeated here.
controls valid_controls() {
    return {"Low-pass", "Butterworth", "Sallen and Key", "1000", "48000", "4", "0.5", "300"};
}

// The order of these values is also the index into the table in name(), so both must change
// together.
enum class field { frequency, order, ripple, bandwidth, samplingfreq };

struct entry_case {
    field which;
    const char *cls;     // the class selector's text
    const char *text;    // what the entry holds
    // Chosen to differ from the default where possible, so that a kept value and a replaced one
    // can be told apart: with 7 before, frequency "" gives 7 and "abc" gives 1.
    double previous;     // the field's value before the command
    // For an order of "-1" this is 4294967295, since the negative int wraps when stored in the
    // unsigned pole count. "4.7" loses its fraction and gives 4.
    double expected;
};

// Returns a reference, so the caller can overwrite just one text and leave the others valid.
std::string &entry_of(controls &c, field w) {
    switch (w) {
    case field::frequency: return c.freq;
    case field::order: return c.order;
    case field::ripple: return c.ripple;
    case field::bandwidth: return c.bandwidth;
    default: return c.samplingfreq;
    }
}

void set_field(TFilter &f, field w, double v) {
    switch (w) {
    case field::frequency: f.frequency = v; break;
    // The cast needs a value that fits 32 unsigned bits, since converting a negative double would
    // be undefined. The order rows preset only 5 or 0.
    case field::order: f.poles = static_cast<std::uint32_t>(v); break;
    case field::ripple: f.ripple = v; break;
    case field::bandwidth: f.bandwidth = v; break;
    case field::samplingfreq: f.samplingfreq = v; break;
    }
}

double get_field(const TFilter &f, field w) {
    switch (w) {
    case field::frequency: return f.frequency;
    // Every 32-bit count is exact as a double, so comparing with 4294967295.0 loses nothing.
    case field::order: return f.poles;
    case field::ripple: return f.ripple;
    case field::bandwidth: return f.bandwidth;
    default: return f.samplingfreq;
    }
}

const char *name(field w) {
    static const char *const names[] = {"frequency", "order", "ripple", "bandwidth", "samplingfreq"};
    return names[static_cast<int>(w)];
}

// The other entries stay valid (frequency 1000), so a bandwidth default is 500.
const entry_case entry_cases[] = {
    {field::frequency, "Low-pass", "0", 7, 1.0},
    {field::frequency, "Low-pass", "-5", 7, 1.0},
    {field::frequency, "Low-pass", "abc", 7, 1.0},
    {field::frequency, "Low-pass", "12abc", 7, 12},
    // SI prefixes as on the command line: the same double as the exponent
    {field::frequency, "Low-pass", "1k", 7, 1000},
    {field::frequency, "Low-pass", "4.7M", 7, 4.7e6},
    {field::frequency, "Low-pass", "2.2kHz", 7, 2200},
    {field::frequency, "Low-pass", "33µ", 7, 33e-6},
    {field::frequency, "Low-pass", "1 k", 7, 1},       // a prefix follows the number at once
    {field::frequency, "Low-pass", "1e3k", 7, 1000},   // an exponent or a prefix, not both
    {field::frequency, "Low-pass", "+5", 7, 5},
    {field::frequency, "Low-pass", ".5m", 7, 0.5e-3},
    {field::frequency, "Low-pass", "0x10", 7, 1.0},    // "0", then text
    {field::frequency, "Low-pass", "k", 7, 1.0},
    {field::frequency, "Low-pass", "  250", 7, 250},
    {field::frequency, "Low-pass", "nan", 7, 1.0},
    {field::frequency, "Low-pass", "inf", 7, 1.0},
    {field::frequency, "Low-pass", "-inf", 7, 1.0},
    {field::frequency, "Low-pass", "1e999", 7, 1.0},
    {field::frequency, "Low-pass", "", 7, 7},        // empty: nothing converted, value kept
    {field::frequency, "Low-pass", "   ", 7, 7},
    {field::order, "Low-pass", "0", 5, 3},
    {field::order, "Low-pass", "1", 5, 1},
    {field::order, "Low-pass", "2", 5, 2},
    {field::order, "High-pass", "2", 5, 2},
    {field::order, "Band-pass", "2", 5, 2},
    {field::order, "Low-pass", "4", 5, 4},
    {field::order, "Low-pass", "4.7", 5, 4},
    {field::order, "Low-pass", "x", 5, 3},
    {field::order, "Low-pass", "2147483647", 5, 2147483647.0},
    {field::order, "Low-pass", "2147483648", 5, 3},   // outside int
    {field::order, "Low-pass", "-2147483649", 5, 3},
    {field::order, "Low-pass", "99999999999999999999", 5, 3},
    {field::order, "Low-pass", "-1", 5, 4294967295.0},  // refused later by the design check
    {field::order, "Low-pass", "", 5, 5},
    {field::order, "Low-pass", " ", 0, 3},           // kept, then checked
    {field::ripple, "Low-pass", "-1", 0.3, 1.0},
    {field::ripple, "Low-pass", "0", 0.3, 0},
    {field::ripple, "Low-pass", "500m", 0.3, 0.5},
    {field::ripple, "Low-pass", "nan", 0.3, 1.0},
    {field::ripple, "Low-pass", "1e999", 0.3, 1.0},
    {field::ripple, "Low-pass", "", 0.3, 0.3},
    {field::ripple, "Low-pass", "", -2, 1.0},
    {field::bandwidth, "Band-pass", "2", 9, 500},
    {field::bandwidth, "Band-pass", "2.5", 9, 2.5},
    {field::bandwidth, "Band-pass", "1.5k", 9, 1500},
    {field::bandwidth, "Band-pass", "1", 9, 500},
    {field::bandwidth, "Band-pass", "inf", 9, 500},
    {field::bandwidth, "Band-pass", "", 9, 9},
    {field::bandwidth, "Band-pass", "", 1, 500},
    {field::samplingfreq, "Low-pass", "44100", 8000, 44100},
    {field::samplingfreq, "Low-pass", "44.1k", 8000, 44100},
    {field::samplingfreq, "Low-pass", "-5", 8000, -5},   // never replaced
    {field::samplingfreq, "Low-pass", "abc", 8000, 8000},
    {field::samplingfreq, "Low-pass", "nan", 8000, 8000},
    {field::samplingfreq, "Low-pass", "1e999", 8000, 8000},
    {field::samplingfreq, "Low-pass", "", 8000, 8000},
};

TEST(ReadControls, EntryTable) {
    for (const entry_case &k : entry_cases) {
        TFilter f;
        set_field(f, k.which, k.previous);
        controls c = valid_controls();
        // The class is set per row because the bandwidth rows need a band-pass, and an order of 2
        // has to survive under all three classes.
        c.type = k.cls;
        entry_of(c, k.which) = k.text;
        read_controls(f, c);
        // Exact equality is meant: "4.7M" must give the same double as 4.7e6, not one a rounding
        // step away.
        EXPECT_EQ(get_field(f, k.which), k.expected) << name(k.which) << " from \"" << k.text << "\"";
    }
}

// The bandwidth default uses the frequency validated in the same command.
TEST(ReadControls, BandwidthDefaultFollowsValidatedFrequency) {
    TFilter f;
    controls c = valid_controls();
    c.freq = "abc";
    c.bandwidth = "1";
    read_controls(f, c);
    EXPECT_EQ(f.frequency, 1.0);
    // "abc" first becomes a frequency of 1, and the refused bandwidth then becomes half of that,
    // 0.5. Taking the 1000 of the valid texts instead would give 500, so the frequency has to be
    // settled before the bandwidth.
    EXPECT_EQ(f.bandwidth, 0.5);
}

struct selector_case {
    const char *type, *type2, *circuit;
    filter_class fclass;
    shape_class sclass;
    circuit_class cclass;
};

TEST(ReadControls, SelectorsByTheirTexts) {
    // Each row changes all three selectors at once, and no text repeats within a column, so a
    // selector stuck on one class fails in at least two rows.
    const selector_case cases[] = {
        {"Low-pass", "Bessel", "Sallen and Key", Lowpass, Bessel, SallKey},
        {"High-pass", "Butterworth", "Rauch", Highpass, Butterworth, Rauch},
        {"Band-pass", "Chebyshev", "Discrete", Bandpass, Chebyshev, ZDomain},
    };
    for (const selector_case &k : cases) {
        TFilter f;
        controls c = valid_controls();
        c.type = k.type;
        c.type2 = k.type2;
        c.circuit = k.circuit;
        read_controls(f, c);
        EXPECT_EQ(f.fclass, k.fclass) << k.type;
        EXPECT_EQ(f.sclass, k.sclass) << k.type2;
        EXPECT_EQ(f.cclass, k.cclass) << k.circuit;
    }
}

// No selector text active: the classes keep their values.
TEST(ReadControls, NoActiveTextKeepsClasses) {
    TFilter f;
    // None of these is the class that the texts of valid_controls() name, so falling back to those
    // would show.
    f.fclass = Highpass;
    f.sclass = Chebyshev;
    f.cclass = Rauch;
    controls c = valid_controls();
    c.type = c.type2 = c.circuit = "";
    read_controls(f, c);
    EXPECT_EQ(f.fclass, Highpass);
    EXPECT_EQ(f.sclass, Chebyshev);
    EXPECT_EQ(f.cclass, Rauch);
}

}  // namespace
