/*
 * Flattens a filter record into a list of named byte strings and compares two such lists, so that
 * a test can say which field changed. raw copies a value's bytes, record_fields lays them out in
 * one fixed order, and first_difference and expect_same_record walk two lists side by side by
 * index. The comparison is of bits, not of values: 0.0 and -0.0 differ, while a NaN matches a NaN
 * of the same bits.
 */
#ifndef TARNWICK_TESTS_SUPPORT_RECORD_H
#define TARNWICK_TESTS_SUPPORT_RECORD_H

// Two records compared field by field, every bit (padding bytes carry no
// meaning, NaN payloads do).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Calcs.h"

namespace test_support {

// Takes v by reference, so an array keeps its type and sizeof v spans all its elements, not a
// pointer.
template <class V>
std::string raw(const V &v) {
    return std::string(reinterpret_cast<const char *>(&v), sizeof v);
}

// Every field of the record with its name, as raw bytes.
inline std::vector<std::pair<std::string, std::string>> record_fields(const TFilter &f) {
    // Only what is listed here is compared, so a new member of TFilter needs an entry here too.
    std::vector<std::pair<std::string, std::string>> r = {
        {"fclass", raw(f.fclass)},       {"cclass", raw(f.cclass)},
        {"sclass", raw(f.sclass)},       {"frequency", raw(f.frequency)},
        {"gain", raw(f.gain)},           {"poles", raw(f.poles)},
        {"zeroes", raw(f.zeroes)},       {"tau", raw(f.tau)},
        {"type", raw(f.type)},           {"fmax", raw(f.fmax)},
        {"tmax", raw(f.tmax)},           {"ripple", raw(f.ripple)}, {"stopband", raw(f.stopband)},
        {"bandwidth", raw(f.bandwidth)}, {"samplingfreq", raw(f.samplingfreq)},
        {"freq_resp", raw(f.freq_resp)}, {"step_resp", raw(f.step_resp)},
        {"a0", raw(f.a0)},               {"digital.count", raw(f.digital.count)},
        {"digital.gain", raw(f.digital.gain)}};
    // Runs over the whole array and not just the first digital.count sections, so a value left in
    // an unused section counts as a difference.
    for (unsigned i = 0; i < max_sections; i++) {
        const digital_section &s = f.digital.section[i];
        // Gathered into an array of doubles, which has no padding; a difference then names the
        // section, not the coefficient.
        const double coefficients[] = {s.a1, s.a2, s.b0, s.b1, s.b2};
        r.emplace_back("digital.section[" + std::to_string(i) + "]", raw(coefficients));
    }
    for (int i = 0; i < max_poles; i++) {
        const stage &s = f.st[i];
        const iir &b = s.iir1;
        const std::string n = "st[" + std::to_string(i) + "].";
        const std::pair<const char *, std::string> fields[] = {
            {"fclass", raw(s.fclass)}, {"cclass", raw(s.cclass)}, {"T", raw(s.T)},
            {"q", raw(s.q)},           {"Tz", raw(s.Tz)},         {"pole", raw(s.pole)},     {"zero", raw(s.zero)},
            {"R1", raw(s.R1)},         {"R2", raw(s.R2)},         {"R3", raw(s.R3)},
            {"C1", raw(s.C1)},         {"C2", raw(s.C2)},         {"C3", raw(s.C3)},
            {"gain", raw(s.gain)},     {"iir1.i", raw(b.i)},
            {"iir1.a0", raw(b.a0)},    {"iir1.a1", raw(b.a1)},    {"iir1.a2", raw(b.a2)},
            {"iir1.b0", raw(b.b0)},    {"iir1.b1", raw(b.b1)},    {"iir1.b2", raw(b.b2)},
            {"iir1.k", raw(b.k)},      {"iir1.y", raw(b.y)},      {"iir1.x", raw(b.x)}};
        for (const auto &field : fields) r.emplace_back(n + field.first, field.second);
    }
    return r;
}

// The name of the first field that differs, or "" when the records are equal.
inline std::string first_difference(const TFilter &before, const TFilter &after) {
    auto a = record_fields(before), b = record_fields(after);
    // One size serves both lists: their length depends on constants alone.
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].second != b[i].second) return a[i].first;
    return "";
}

// Every differing field, one failure each.
inline void expect_same_record(const TFilter &a, const TFilter &b) {
    auto x = record_fields(a), y = record_fields(b);
    for (size_t i = 0; i < x.size(); i++) EXPECT_TRUE(x[i].second == y[i].second) << x[i].first;
}

}  // namespace test_support

#endif
