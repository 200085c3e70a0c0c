/*
 * Checks the screen size and description reported when no display can be reached: a fixed
 * 1920x1080 and an empty display name.
 */
#include "platform/win/SystemMetrics.h"

#include <gtest/gtest.h>

#include "tests/platform/win/ScopedVariable.h"

namespace {

class NoDisplay : public testing::TestWithParam<const char*> {};

TEST_P(NoDisplay, ScreenIsTheFixedFullHdSize) {
    // A null parameter removes the variable; the old value returns after each case.
    const wintest::ScopedVariable display("DISPLAY", GetParam());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(42), 0);
    EXPECT_EQ(win::QueryScreen().display, "");
    EXPECT_EQ(win::DescribeDisplay(), "none (1920x1080 assumed)");
}

// Unset, empty, and a display no server answers on.
INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay, testing::Values(nullptr, "", "unix:/nonexistent/socket:99"));

}  // namespace
