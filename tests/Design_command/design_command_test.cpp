/*
 * Tests that a refused design command changes nothing. The main test first runs a good synthesis,
 * which fills the global record and writes files in the working directory, then takes a snapshot
 * of both, issues a command that must be refused, and compares record and files with the snapshot.
 * The helpers above it supply the comparison: file contents as strings, and records field by field
 * down to each stage and its iir part. A second test looks at the refusal's wording for orders out
 * of range.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Design_command.h"

namespace {

// Relative paths, so the tests need a writable working directory. The loops below run to 5, the
// length of this list, and must change with it.
const char *const design_files[] = {"pfile.z", "./bode.csv", "./step.csv", "./Circuit.txt", "./out.c"};

std::string contents(const char *path) {
    std::ifstream in(path, std::ios::binary);
    // A marker instead of an empty string, so that a file created empty is told apart from one
    // that is absent.
    if (!in) return "<absent>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Comparing bytes lets a NaN equal an identical NaN, which == would report as a change.
template <typename T> bool same_bits(const T &a, const T &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_iir(const iir &a, const iir &b) {
    return a.i == b.i && same_bits(a.a0, b.a0) && same_bits(a.a1, b.a1) && same_bits(a.a2, b.a2) &&
           same_bits(a.b0, b.b0) && same_bits(a.b1, b.b1) && same_bits(a.b2, b.b2) && same_bits(a.k, b.k) &&
           same_bits(a.y, b.y) && same_bits(a.x, b.x);
}

bool same_stage(const stage &a, const stage &b) {
    return a.fclass == b.fclass && a.cclass == b.cclass && same_bits(a.T, b.T) && same_bits(a.q, b.q) &&
           same_bits(a.pole, b.pole) && same_bits(a.zero, b.zero) && same_bits(a.R1, b.R1) &&
           same_bits(a.R2, b.R2) && same_bits(a.R3, b.R3) && same_bits(a.C1, b.C1) && same_bits(a.C2, b.C2) &&
           same_bits(a.C3, b.C3) && same_bits(a.gain, b.gain) && same_bits(a.z, b.z) && same_iir(a.iir1, b.iir1);
}

// Every field, bit for bit (padding aside).
bool same_record(const TFilter &a, const TFilter &b) {
    bool same = a.fclass == b.fclass && a.cclass == b.cclass && a.sclass == b.sclass &&
                same_bits(a.frequency, b.frequency) && same_bits(a.gain, b.gain) && a.poles == b.poles &&
                a.zeroes == b.zeroes && same_bits(a.tau, b.tau) && a.type == b.type && same_bits(a.fmax, b.fmax) &&
                same_bits(a.tmax, b.tmax) && same_bits(a.ripple, b.ripple) && same_bits(a.bandwidth, b.bandwidth) &&
                same_bits(a.samplingfreq, b.samplingfreq) && same_bits(a.freq_resp, b.freq_resp) &&
                same_bits(a.step_resp, b.step_resp) && same_bits(a.a0, b.a0);
    // All slots are compared, used or not, so a stray write past the design's own stages shows up
    // as well.
    for (int i = 0; i < max_poles; i++) same = same && same_stage(a.st[i], b.st[i]);
    return same;
}

struct refusal_case {
    const char *what;
    const char *dstring;
    controls c;
};

// Each refusal comes after a good Sallen and Key synthesis, with "./out.c"
// removed: the files it wrote must stay, the absent one must stay absent.
TEST(DesignCommand, RefusalLeavesRecordAndFilesAsTheyWere) {
    // The rows vary the command as well as the design, so the rule is tried on more than
    // synthesis. In the last row 600 Hz lies above half of the 1000 Hz sampling frequency, which
    // is 500 Hz.
    const refusal_case cases[] = {
        {"eleven poles", "F-d\n", {"Low-pass", "Butterworth", "Rauch", "500", "8000", "11", "1", "3"}},
        {"band-pass of six", "Syn\n", {"Band-pass", "Chebyshev", "Rauch", "500", "8000", "6", "1", "30"}},
        {"negative order", "S-p\n", {"High-pass", "Bessel", "Sallen and Key", "500", "8000", "-1", "1", "3"}},
        {"Bessel band-pass of two", "T-d\n", {"Band-pass", "Bessel", "Sallen and Key", "500", "8000", "2", "1", "30"}},
        {"stage above half the sampling", "Syn\n", {"Low-pass", "Butterworth", "Discrete", "600", "1000", "4", "1", "3"}},
    };
    const controls good{"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100000", "5", "0.5", "300"};
    for (const refusal_case &k : cases) {
        SCOPED_TRACE(k.what);
        testing::internal::CaptureStdout();
        // Repeated for each case, so every refusal starts from the same record and freshly written
        // files, whatever the case before it did.
        ASSERT_EQ(design_command(filter, "Syn\n", good).refusal, "");
        std::remove("./out.c");
        std::string before_files[5];
        // Taken after the removal, so "./out.c" is recorded as absent and a refused command that
        // creates it fails the test.
        for (int i = 0; i < 5; i++) before_files[i] = contents(design_files[i]);
        const TFilter before = filter;

        command_outcome out = design_command(filter, k.dstring, k.c);
        std::string printed = testing::internal::GetCapturedStdout();

        ASSERT_NE(out.refusal, "");
        // The reason must also reach standard output, not just the returned outcome.
        EXPECT_NE(printed.find(out.refusal), std::string::npos) << out.refusal;
        EXPECT_EQ(out.picture, "");
        EXPECT_TRUE(same_record(filter, before));
        for (int i = 0; i < 5; i++) EXPECT_EQ(contents(design_files[i]), before_files[i]) << design_files[i];
    }
}

// Too many poles: the refusal names the limit.
TEST(DesignCommand, OrderRefusalNamesTheLimit) {
    // One order above the range and one below it; both must be answered with the limit.
    for (const char *order : {"11", "-1"}) {
        controls c{"Low-pass", "Butterworth", "Sallen and Key", "1000", "8000", order, "1", "3"};
        testing::internal::CaptureStdout();
        command_outcome out = design_command(filter, "F-d\n", c);
        // The text is dropped, but the call is needed: it ends this capture before the next pass
        // starts another.
        testing::internal::GetCapturedStdout();
        EXPECT_NE(out.refusal.find("10"), std::string::npos) << order << ": " << out.refusal;
    }
}

}  // namespace
