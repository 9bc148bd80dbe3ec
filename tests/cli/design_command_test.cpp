/*
 * Drives design_command on the shared global record, with standard output captured, and checks
 * what a refused command returns and leaves behind. One test makes a good design first, so that
 * there is a record and files to lose, then sends a command that must be refused and compares the
 * state before and after it. The other looks only for the pole limit in the refusal text. An empty
 * refusal string stands for an accepted command.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/Design_command.h"
#include "support/files.h"
#include "support/record.h"

namespace {

using test_support::contents;
using test_support::design_files;

struct refusal_case {
    const char *what;
    const char *dstring;
    controls c;
};

// Each refusal comes after a good Sallen and Key synthesis, with "./out.c"
// removed: the files it wrote must stay, the absent one must stay absent.
TEST(DesignCommand, RefusalLeavesRecordAndFilesAsTheyWere) {
    // The pole limit is 20: a low-pass of order 21 passes it directly, while a band-pass has two
    // poles for each order, so 11 gives 22. In the last case half of 1000 is 500, below the stages
    // at 600.
    const refusal_case cases[] = {
        {"twenty-one poles", "F-d\n", {"Low-pass", "Butterworth", "Rauch", "500", "8000", "21", "1", "3"}},
        {"band-pass of eleven", "Syn\n", {"Band-pass", "Chebyshev", "Rauch", "500", "8000", "11", "1", "30"}},
        {"negative order", "S-p\n", {"High-pass", "Bessel", "Sallen and Key", "500", "8000", "-1", "1", "3"}},
        {"elliptic stopband not a number", "T-d\n",
         {"Band-pass", "Elliptic", "Sallen and Key", "500", "8000", "2", "1", "30", "Exact", "", "40 dB"}},
        {"elliptic stopband below the ripple", "F-d\n",
         {"Low-pass", "Elliptic", "Sallen and Key", "500", "8000", "4", "6", "30", "Exact", "", "5"}},
        {"stage above half the sampling", "Syn\n", {"Low-pass", "Butterworth", "Discrete", "600", "1000", "4", "1", "3"}},
    };
    const controls good{"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100000", "5", "0.5", "300"};
    for (const refusal_case &k : cases) {
        SCOPED_TRACE(k.what);
        testing::internal::CaptureStdout();
        ASSERT_EQ(design_command(filter, "Syn\n", good).refusal, "");
        std::remove("./out.c");
        std::string before_files[5];
        for (int i = 0; i < 5; i++) before_files[i] = contents(design_files[i]);
        const TFilter before = filter;

        command_outcome out = design_command(filter, k.dstring, k.c);
        std::string printed = testing::internal::GetCapturedStdout();

        // An empty refusal would be found in any output, so it is ruled out before the search.
        ASSERT_NE(out.refusal, "");
        EXPECT_NE(printed.find(out.refusal), std::string::npos) << out.refusal;
        EXPECT_EQ(out.picture, "");
        EXPECT_EQ(test_support::first_difference(before, filter), "");
        for (int i = 0; i < 5; i++) EXPECT_EQ(contents(design_files[i]), before_files[i]) << design_files[i];
    }
}

// Too many poles: the refusal names the limit.
TEST(DesignCommand, OrderRefusalNamesTheLimit) {
    for (const char *order : {"21", "-1"}) {
        controls c{"Low-pass", "Butterworth", "Sallen and Key", "1000", "8000", order, "1", "3"};
        testing::internal::CaptureStdout();
        command_outcome out = design_command(filter, "F-d\n", c);
        testing::internal::GetCapturedStdout();
        EXPECT_NE(out.refusal.find("20"), std::string::npos) << order << ": " << out.refusal;
    }
}

}  // namespace
