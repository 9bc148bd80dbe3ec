/*
 * Helpers for tests that run a TFilter's calculation and compare records to the last bit. A test
 * copies pristine(), hands the copy and a design to calculate(), and gets back the printed text,
 * with Calculate's returned string through the optional pointer. captured() redirects the whole
 * process's standard output and gtest allows one such capture at a time, so calls to it must not
 * be nested.
 */
#ifndef TARNWICK_TESTS_ENGINE_SUPPORT_H
#define TARNWICK_TESTS_ENGINE_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "Calcs.h"

namespace engine_test {

// Static storage: zero-filled and then constructed, exactly as the global
// record starts.
inline const TFilter &pristine() {
    static const TFilter record;
    return record;
}

// A missing file reads as an empty string, just as an empty one does.
inline std::string read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs f with standard output captured and returns what it printed.
template <typename F>
std::string captured(F f) {
    testing::internal::CaptureStdout();
    f();
    // cout and stdio can hold text in separate buffers, so both are emptied while the capture is
    // still open.
    std::cout.flush();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

struct design {
    filter_class fclass;
    shape_class sclass;
    unsigned poles;
    double frequency;
    double bandwidth = 100;
    double ripple = 1;
};

// Just these six fields change; a reused record keeps its sampling frequency, stages and
// responses.
inline void set(TFilter &f, const design &d) {
    f.fclass = d.fclass;
    f.sclass = d.sclass;
    f.poles = d.poles;
    f.frequency = d.frequency;
    f.bandwidth = d.bandwidth;
    f.ripple = d.ripple;
}

// Calculate on a record set to d; returns standard output.
inline std::string calculate(TFilter &f, const design &d, std::string *refusal = nullptr) {
    set(f, d);
    std::string r;
    std::string out = captured([&] { r = f.Calculate(); });
    if (refusal) *refusal = r;
    return out;
}

template <typename T>
bool same_bits(const T &a, const T &b) {
    // Stricter than ==: 0.0 and -0.0 differ, while two NaNs with the same bits match.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Field by field (padding bytes carry no meaning), every bit.
inline void expect_same_record(const TFilter &a, const TFilter &b) {
#define SAME(field) EXPECT_TRUE(same_bits(a.field, b.field)) << #field
    SAME(fclass); SAME(cclass); SAME(sclass); SAME(frequency); SAME(gain); SAME(poles);
    SAME(zeroes); SAME(tau); SAME(type); SAME(fmax); SAME(tmax); SAME(ripple);
    SAME(bandwidth); SAME(samplingfreq); SAME(freq_resp); SAME(step_resp); SAME(a0);
    // Every slot is compared, including those beyond the design's own stages.
    for (int i = 0; i < max_poles; i++) {
        SCOPED_TRACE("slot " + std::to_string(i));
        SAME(st[i].fclass); SAME(st[i].cclass); SAME(st[i].T); SAME(st[i].q);
        SAME(st[i].pole); SAME(st[i].zero); SAME(st[i].R1); SAME(st[i].R2); SAME(st[i].R3);
        SAME(st[i].C1); SAME(st[i].C2); SAME(st[i].C3); SAME(st[i].gain); SAME(st[i].z);
        SAME(st[i].iir1.i); SAME(st[i].iir1.a0); SAME(st[i].iir1.a1); SAME(st[i].iir1.a2);
        SAME(st[i].iir1.b0); SAME(st[i].iir1.b1); SAME(st[i].iir1.b2); SAME(st[i].iir1.k);
        SAME(st[i].iir1.x); SAME(st[i].iir1.y);
    }
#undef SAME
}

}  // namespace engine_test

#endif
