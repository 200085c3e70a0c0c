// Start-up as a single instance: the second start wakes the first and makes no window.
#include <vector>

#include "platform/win/RegisteredMessage.h"
#include "platform/win/SingleInstance.h"
#include "tests/platform/win/ScopedVariable.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

// Runs CProgram itself, in place of the window the base fixture's Open() would make.
class StartupTest : public shelltest::MainWindowFixture {
protected:
    wintest::ScopedVariable noDisplay{"DISPLAY", nullptr};
};

TEST_F(StartupTest, ASecondStartWakesTheRunningCopyAndEndsWithoutAWindow)
{
    // The test plays the running copy: it holds the lock and, below, owns a window that hears the
    // activation message. Both go by kProductName, as the second start expects.
    win::SingleInstanceLock running(kProductName);
    ASSERT_EQ(running.GetState(), win::SingleInstanceLock::State::Acquired);
    struct Seen {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Seen> seen;
    const UINT activate = RegisterWindowMessage(kProductName);
    const HWND first = CreateMessageWindow([&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == activate)
            seen.push_back({wParam, lParam});
        return 0;
    });
    {
        // The inner scope ends the second program before the messages are counted, so anything it
        // sends while closing is counted too.
        CProgram second;
        EXPECT_FALSE(second.Start());
        EXPECT_EQ(second.MainWindow(), nullptr);
    }
    win::PumpPendingMessages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, 0u);
    EXPECT_EQ(seen[0].lParam, 1);
    DestroyWindow(first);
}

TEST_F(StartupTest, TheFirstStartMakesTheCentredWindowAndExitEndsTheLoop)
{
    CProgram program;
    ASSERT_TRUE(program.Start());
    CMainWnd* main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    RECT rc;
    ::GetWindowRect(main->GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, 1000) << "the skin's size";
    // On a 1920 by 1080 screen, a 1000 by 640 window is centred at 460, 220.
    EXPECT_EQ(rc.left, (1920 - 1000) / 2);
    EXPECT_EQ(rc.top, (1080 - 640) / 2);
    ASSERT_TRUE(PumpUntil([&] { return main->GetSlotCount() > 0; }));
    // Posted before Run(), which blocks: the loop finds the exit command waiting, closes the
    // window and returns.
    ASSERT_TRUE(PostExitCommand(main->GetHWND()));
    program.Run();
    EXPECT_FALSE(IsWindow(main->GetHWND()));
}

}  // namespace
