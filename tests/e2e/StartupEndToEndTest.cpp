// The start as the X server sees it, with and without a window manager: the main window is shown
// once, where and as large as it stays, and a window opened at once stays above it while the
// devices that arrive late bring the main window to the front.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "shell/windows/SetWnd.h"
#include "tests/shell/ModalScript.h"
// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"
#include "tests/e2e/MapWatch.h"

namespace {

using e2etest::PumpUntil;

struct Desktop {
    const char* name;
    bool windowManager;
    const char* screen;
    SIZE window;  // the main window once started: the skin's 1000 x 640 at the monitor's scale
};

class StartupEndToEndTest : public e2etest::WindowManagerFixture, public ::testing::WithParamInterface<Desktop> {
protected:
    StartupEndToEndTest() { screenMode = GetParam().screen; }
    // From before the program starts.
    void StartDesktop() override
    {
        if (GetParam().windowManager) {
            ASSERT_NO_FATAL_FAILURE(WindowManagerFixture::StartDesktop());
        }
        watch.emplace(input);
    }
    // The window's ancestor that the root holds: the window manager's frame around it, or itself.
    ::Window TopLevel(::Window xid) const
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        while (xid != 0 && XQueryTree(input, xid, &root, &parent, &children, &count)) {
            if (children != nullptr)
                XFree(children);
            if (parent == root)
                return xid;
            xid = parent;
        }
        return 0;
    }
    // Whether the X server stacks the first window above the second.
    bool StackedAbove(HWND upper, HWND lower) const
    {
        const ::Window above = TopLevel(XWindowOf(upper)), below = TopLevel(XWindowOf(lower));
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (above == 0 || below == 0 || !XQueryTree(input, DefaultRootWindow(input), &root, &parent, &children, &count))
            return false;
        const std::vector<::Window> stacked(children, children + count);  // bottom first
        XFree(children);
        const auto upperAt = std::find(stacked.begin(), stacked.end(), above);
        return upperAt != stacked.end() && std::find(stacked.begin(), upperAt, below) != upperAt;
    }

    std::optional<e2etest::MapWatch> watch;
};

// Shown more than once, or moved or grown once shown, the window jumps before the user's eyes.
TEST_P(StartupEndToEndTest, TheMainWindowIsShownOnceWhereAndAsLargeAsItStays)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    const SIZE screen = dui::GetScreenSize();
    const SIZE size = GetParam().window;
    const RECT centred{(screen.cx - size.cx) / 2, (screen.cy - size.cy) / 2, (screen.cx + size.cx) / 2,
                       (screen.cy + size.cy) / 2};
    RECT placed{};
    EXPECT_TRUE(PumpUntil([&] {
        placed = ScreenRect(XWindowOf(window->GetHWND()));
        return EqualRect(&placed, &centred);
    })) << "centred at its monitor's scale, not at " << placed.left << "," << placed.top << " - " << placed.right << ","
        << placed.bottom;
    const std::vector<e2etest::MapWatch::Shown> shown = watch->FirstShowings();
    ASSERT_EQ(shown.size(), 1U) << "the main window alone";
    const e2etest::MapWatch::Shown& main = shown.front();
    EXPECT_EQ(main.maps, 1) << "shown once";
    EXPECT_TRUE(main.shownNow);
    EXPECT_TRUE(EqualRect(&main.at, &centred)) << "first shown at " << main.at.left << "," << main.at.top << " - "
                                               << main.at.right << "," << main.at.bottom;
    EXPECT_FALSE(main.movedWhileShown);
    EXPECT_FALSE(main.resizedWhileShown);
}

// Every arrival brings the main window to the front; the settings window it owns stays above it and
// takes its own clicks.
TEST_P(StartupEndToEndTest, TheSettingsOpenedAtOnceStayAboveTheMainWindowThatArrivalsRaise)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    const auto settings = [this] { return window->GetSettingsWindow(); };
    bool aboveAfterTheArrival = false;
    bool closing = false;
    {
        shelltest::ModalScript script(window->GetHWND(), settings);
        script
            .Then([&] {
                auto* shown = dynamic_cast<CSetWnd*>(dui::WindowFromHandle(settings()));
                return shown != nullptr && !shown->GetPaintManager()->IsUpdateNeeded() && Viewable(XWindowOf(settings()));
            },
                  [&] { pad->Unplug(sim::Link::Cable); })
            .Then([&] { return ShownOptions().size() == 3; }, [&] { ASSERT_TRUE(pad->Plug(sim::Link::Cable)); })
            .Then([&] {
                const std::vector<CDeviceOptionUI*> shown = ShownOptions();
                return shown.size() == 4 && std::all_of(shown.begin(), shown.end(), Attached);
            },
                  [&] {
                      XSync(input, False);
                      aboveAfterTheArrival = StackedAbove(settings(), window->GetHWND());
                      CControlUI* close = ControlOf(settings(), L"closebtn");
                      const RECT rc = ScreenRectOf(close);
                      XTestFakeMotionEvent(input, -1, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, 0);
                      XTestFakeButtonEvent(input, 1, True, 0);
                      XTestFakeButtonEvent(input, 1, False, 0);
                      XFlush(input);
                      closing = true;
                  });
        Click(window->CaptionControl(CMainWnd::Caption::Set));
        ASSERT_TRUE(PumpUntil([&] { return closing && settings() == nullptr; })) << "the click closed the settings";
    }
    EXPECT_TRUE(aboveAfterTheArrival) << "the settings window above the main window";
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, StartupEndToEndTest,
    ::testing::Values(Desktop{"LargeScreen", false, "1920x1080x24", SIZE{1500, 960}},
                      Desktop{"SmallScreen", false, "1280x800x24", SIZE{1000, 640}},
                      Desktop{"LargeScreenWithAWindowManager", true, "1920x1080x24", SIZE{1500, 960}},
                      Desktop{"SmallScreenWithAWindowManager", true, "1280x800x24", SIZE{1000, 640}}),
    [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
