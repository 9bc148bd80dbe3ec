#include <gtest/gtest.h>
// STUB: replaced by the user-interface tests.
TEST(Placeholder, Builds) { SUCCEED(); }
int main(int argc, char **argv) { testing::InitGoogleTest(&argc, argv); return RUN_ALL_TESTS(); }
