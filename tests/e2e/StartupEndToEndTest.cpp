// The start as the X server sees it: the main window is first shown centred, where it stays.
#include <optional>
#include <vector>

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"
#include "tests/e2e/MapWatch.h"

namespace {

class StartupEndToEndTest : public e2etest::EndToEndFixture {
protected:
    // From before the program starts.
    void StartDesktop() override { watch.emplace(input); }

    std::optional<e2etest::MapWatch> watch;
};

// Moved once shown, a window jumps before the user's eyes, and the move waits for the display
// (and a window manager) to follow it.
TEST_F(StartupEndToEndTest, TheMainWindowIsFirstShownCentredWhereItStays)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    const std::vector<e2etest::MapWatch::Shown> shown = watch->FirstShowings();
    int mainWindows = 0;
    for (const e2etest::MapWatch::Shown& window : shown) {
        EXPECT_FALSE(window.movedWhileShown) << "a window at " << window.at.left << "," << window.at.top << " moved";
        if (window.at.right - window.at.left != 1000 || window.at.bottom - window.at.top != 640)
            continue;
        ++mainWindows;
        EXPECT_EQ(window.at.left, (1920 - 1000) / 2);
        EXPECT_EQ(window.at.top, (1080 - 640) / 2);
    }
    EXPECT_EQ(mainWindows, 1) << "the main window at the skin's size, of " << shown.size() << " shown";
}

}  // namespace
