// The main of the tests of real faults. A test that cannot make its fault
// here (no tmpfs can be mounted, no file can be held) skips, and then the
// whole program says so to CTest with its exit code, instead of passing.
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return SKIPPED_EXIT_CODE;  // the test's SKIP_RETURN_CODE
    return result;
}
