// The crash handler: its report and exit status for a bad memory access and
// for a stack overflow.
#include <gtest/gtest.h>

#include <cstdint>

#include "util/common_utils.h"

using namespace quillan;

namespace {

// Kept from the sanitizers, which would otherwise report the bad access
// themselves before the signal is raised.
__attribute__((noinline, no_sanitize("address", "undefined"))) void write_through_null() {
    volatile int* volatile pointer = nullptr;
    *pointer = 42;
}

volatile int g_stop_depth = -1;

// Recurses until the stack runs out; the depth test keeps the compiler from
// turning the recursion into a loop.
__attribute__((noinline, no_sanitize("address", "undefined"))) int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == g_stop_depth)
        return frame[0];
    return recurse(depth + 1) + frame[0];
}

const char* const REPORT =
    "signal 11 \\(Segmentation fault\\), address is [^\n]* from 0x[0-9a-f]+\n"
    "\\[bt\\]: \\(1\\) [^\n]+\n";

}  // namespace

class CrashHandlerDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CrashHandlerDeathTest, NullPointerWriteIsReportedWithStatus1) {
    EXPECT_EXIT(
        {
            install_error_handler();
            write_through_null();
        },
        testing::ExitedWithCode(1), std::string(REPORT) + "(.|\n)*");
    EXPECT_EXIT(
        {
            install_error_handler();
            write_through_null();
        },
        testing::ExitedWithCode(1), "address is \\(nil\\) from 0x");
}

TEST_F(CrashHandlerDeathTest, StackOverflowIsReportedWithStatus1) {
    EXPECT_EXIT(
        {
            install_error_handler();
            recurse(0);
        },
        testing::ExitedWithCode(1), REPORT);
}

TEST_F(CrashHandlerDeathTest, InstallingTwiceIsHarmless) {
    EXPECT_EXIT(
        {
            install_error_handler();
            install_error_handler();
            write_through_null();
        },
        testing::ExitedWithCode(1), "signal 11 ");
}
