// The display scale policy: the DPI a monitor gets, and when the window is rescaled.
#include "tests/shell/MainWindowFixture.h"

namespace {

TEST(DisplayScaleTest, OnlyAMonitorLargerThan1500By960InBothSidesGets144)
{
    struct Case {
        LONG width;
        LONG height;
        int dpi;
    };
    // 1501 x 961 is the smallest size here that gets 144. 1500 x 1200 and 2560 x 960 each have one
    // side exactly on its limit and stay at 96, however long the other side is.
    for (const Case& test : {Case{1920, 1080, 144}, Case{1440, 900, 96}, Case{1600, 900, 96}, Case{1501, 961, 144},
                             Case{1500, 1200, 96}, Case{2560, 960, 96}, Case{3840, 2160, 144}}) {
        SCOPED_TRACE(std::to_string(test.width) + " x " + std::to_string(test.height));
        EXPECT_EQ(ChooseDpiForMonitor(RECT{0, 0, test.width, test.height}), test.dpi);
    }
}

class DisplayScalePolicy : public shelltest::MainWindowFixture {};

TEST_F(DisplayScalePolicy, AWindowThatLeftItsFirstPlacementKeepsItsScale)
{
    Open();
    ::SetWindowPos(window->GetHWND(), nullptr, 100, 100, 1100, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    // The window now stands at 100, 100 with 1100 x 700, so the policy still picks 144 but leaves
    // the paint manager at 96 and the rectangle as it was.
    window->ApplyDpiPolicy();
    EXPECT_EQ(window->GetDpi(), 144) << "the choice is kept for the secondary windows";
    EXPECT_EQ(window->GetPaintManager()->GetDPIObj()->GetDPI(), 96) << "but not applied";
    RECT rc;
    ::GetWindowRect(window->GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, 1100);
    EXPECT_EQ(rc.left, 100);
}

TEST_F(DisplayScalePolicy, ADisplayChangeRunsThePolicyAtOnce)
{
    Open();
    // The new size must be in place before the message, because the policy runs inside Send and
    // nothing is pumped before the check.
    dui::SetScreenSize(SIZE{1440, 900});
    Send(WM_DISPLAYCHANGE, 32);
    EXPECT_EQ(window->GetDpi(), 96);
    dui::SetScreenSize(SIZE{2560, 1440});
    Send(WM_DISPLAYCHANGE, 32);
    EXPECT_EQ(window->GetDpi(), 144);
}

}  // namespace
