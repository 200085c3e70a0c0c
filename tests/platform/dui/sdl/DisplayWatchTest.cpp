// The display's changes under Xvfb reach the window: a mode change as WM_DISPLAYCHANGE with the
// new screen size, the desktop's work area for GetMonitorInfo and a new one as WM_SETTINGCHANGE,
// a new desktop scale as WM_DPICHANGED with the window's rectangle at that scale.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dui/WindowApi.h"
#include "platform/dui/sdl/DisplayWatch.h"
#include "platform/win/Window.h"
#include "tests/platform/input/XvfbDisplay.h"
#include "tests/support/XRandrMode.h"

#include <X11/Xatom.h>
#include "tests/support/HangDeadline.h"

namespace {

// One recorded message. The rectangles are copied while the handler runs, because the pointer in
// lParam and the current work area may both have changed by the time a test looks at them.
struct Told {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    RECT suggested;
    RECT work;  // what GetMonitorInfo gave while the window handled the message
};

class DisplayWatchTest : public ::testing::Test {
protected:
    // When the server is not running, the skip leaves this method early and the test body does not
    // run, but TearDown still does. That is why both handles start as null and are checked there.
    void SetUp() override
    {
        if (!server.Running())
            GTEST_SKIP() << "Xvfb could not start";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        // Only the three messages under test are recorded, so told[0] and told.back() in the tests
        // can never be an unrelated message.
        window = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_DISPLAYCHANGE || message == WM_DPICHANGED || message == WM_SETTINGCHANGE) {
                RECT suggested{0, 0, 0, 0};
                // Only WM_DPICHANGED carries a pointer to a rectangle here. For WM_DISPLAYCHANGE
                // lParam is a packed size, and reading through it would crash.
                if (message == WM_DPICHANGED)
                    suggested = *reinterpret_cast<const RECT*>(lParam);
                // Monitor() is asked inside the handler, so work shows whether the new area was
                // already in place when the message was delivered, not merely some time later.
                told.push_back({message, wParam, lParam, suggested, Monitor().rcWork});
            }
            return 0;
        });
    }
    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
        if (display)
            XCloseDisplay(display);
        // The work area and screen size are set through free functions and outlive the fixture, so
        // they are put back for the tests that follow in the same process.
        dui::SetWorkArea(nullptr);
        dui::SetScreenSize(SIZE{1920, 1080});
    }
    // Dispatches messages on this thread until the condition holds, and returns false once the
    // deadline has passed. The condition is tested before the first pump, so one that already
    // holds returns at once and leaves queued messages undelivered.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            win::PumpPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Keeps dispatching for the whole time given. Tests use it to show that no further message
    // comes, which can only be seen by waiting.
    void PumpFor(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            win::PumpPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const Told& t : told)
            n += t.message == message;
        return n;
    }
    // Replaces the whole RESOURCE_MANAGER string on the root window, so each call must pass every
    // resource that should remain. XSync returns only after the server has processed the change.
    void SetRootResources(const std::string& text)
    {
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(display, False);
    }
    // With no window given, the default flag selects the primary monitor.
    MONITORINFO Monitor() const
    {
        MONITORINFO info;
        GetMonitorInfo(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), &info);
        return info;
    }

    // Declared before the connection and constructed before SetUp runs, so a server is there for
    // XOpenDisplay to reach. It is destroyed only after TearDown has closed that connection.
    xtest::XvfbDisplay server{"2560x1440x24"};
    Display* display = nullptr;
    HWND window = nullptr;
    std::vector<Told> told;
};

TEST_F(DisplayWatchTest, AModeChangeTellsTheWindowOnceWithTheNewSize)
{
    // The watch is local to the test body, so it is gone before TearDown destroys the window it
    // reports to.
    sdl::DisplayWatch watch(window);
    ASSERT_TRUE(watch.IsWatching());
    // No message has been pumped yet: creating the watch is enough to set the screen size.
    EXPECT_EQ(dui::GetScreenSize().cx, 2560);
    ASSERT_TRUE(testsupport::SetScreenMode(display, 1440, 900));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DISPLAYCHANGE) >= 1; }));
    // The wait gives a duplicate message time to arrive before the count is checked.
    PumpFor(std::chrono::milliseconds(200));
    ASSERT_EQ(Count(WM_DISPLAYCHANGE), 1) << "one change, one message";
    // The height is in the high 16 bits and the width in the low ones: 900 * 65536 + 1440 =
    // 58983840.
    EXPECT_EQ(told[0].lParam, static_cast<LPARAM>(900 << 16 | 1440));
    EXPECT_EQ(told[0].wParam, 24u) << "bits per pixel";
    EXPECT_EQ(dui::GetScreenSize().cx, 1440);
    EXPECT_EQ(dui::GetScreenSize().cy, 900);
    ASSERT_TRUE(testsupport::SetScreenMode(display, 2560, 1440));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DISPLAYCHANGE) == 2; }));
    EXPECT_EQ(dui::GetScreenSize().cx, 2560);
    EXPECT_EQ(Count(WM_DPICHANGED), 0) << "a mode change is no change of scale";
}

TEST_F(DisplayWatchTest, TheDesktopsWorkAreaIsWhatTheMonitorLeavesToWindowsAndANewOneIsTold)
{
    sdl::DisplayWatch watch(window);
    EXPECT_EQ(Monitor().rcWork.bottom, 1440) << "no panel: the whole screen";
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
    // Two desktops; the second is current, its panel 40 pixels at the bottom.
    const long areas[8] = {0, 0, 2560, 1440, 0, 0, 2560, 1400};
    // Desktops count from 0, so 1 selects elements 4 to 7 of areas: x 0, y 0, width 2560, height
    // 1400.
    const long current = 1;
    // For format 32 Xlib reads an array of C longs, even where a long has 64 bits, so the values
    // must be declared long and not as a 32-bit type.
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CURRENT_DESKTOP", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&current), 1);
    XChangeProperty(display, DefaultRootWindow(display), workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(areas), 8);
    XSync(display, False);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_SETTINGCHANGE) == 1; }));
    EXPECT_EQ(told.back().wParam, SPI_SETWORKAREA);
    EXPECT_EQ(told.back().work.bottom, 1400) << "the window is told once the new area is there";
    // The panel reduces the work area only; the monitor's own rectangle keeps the full height.
    EXPECT_EQ(Monitor().rcMonitor.bottom, 1440);
    // The window manager writes the same area again.
    XChangeProperty(display, DefaultRootWindow(display), workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(areas), 8);
    // Rewriting a property notifies its watchers even when the value is equal, so the watch has to
    // compare areas to stay quiet.
    XSync(display, False);
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Count(WM_SETTINGCHANGE), 1) << "no new area, no message";
    XDeleteProperty(display, DefaultRootWindow(display), workArea);
    XSync(display, False);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_SETTINGCHANGE) == 2; }));
    EXPECT_EQ(told.back().work.bottom, 1440) << "without the property, the whole screen again";
    EXPECT_EQ(Count(WM_DISPLAYCHANGE), 0);
}

// The window manager publishes the work area of a smaller screen only after the program told the
// window of the new screen: the window hears of the area as well, to re-fit into it.
TEST_F(DisplayWatchTest, TheWorkAreaOfAShrunkScreenIsToldWhenTheWindowManagerPublishesItLate)
{
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
    auto publish = [&](long width, long height) {
        const long area[4] = {0, 0, width, height};
        XChangeProperty(display, DefaultRootWindow(display), workArea, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(area), 4);
        XSync(display, False);
    };
    // The area is published before the watch exists, so it is the starting state and causes no
    // WM_SETTINGCHANGE that would spoil the count below.
    publish(2560, 1440);
    sdl::DisplayWatch watch(window);
    ASSERT_TRUE(testsupport::SetScreenMode(display, 1440, 900));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DISPLAYCHANGE) == 1; }));
    EXPECT_EQ(told.back().work.right, 2560) << "the window manager has not caught up yet";
    publish(1440, 900);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_SETTINGCHANGE) == 1; }));
    EXPECT_EQ(told.back().wParam, SPI_SETWORKAREA);
    EXPECT_EQ(told.back().work.right, 1440);
    EXPECT_EQ(told.back().work.bottom, 900);
}

TEST_F(DisplayWatchTest, ANewDesktopScaleTellsTheWindowOnceWithItsRectangleAtThatScale)
{
    // Set before the watch is created, so 96 is the scale it starts from and not a change to
    // report.
    SetRootResources("Xft.dpi:\t96\n");
    int heard = 0;
    sdl::DisplayWatch watch(window, [&](int dpi) { heard = dpi; });
    EXPECT_EQ(watch.Dpi(), 96);
    // The scale is now on the second line, so it has to be found by its name and not by its
    // position.
    SetRootResources("Xcursor.size:\t24\nXft.dpi:\t144\n");
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DPICHANGED) == 1; }));
    // Both halves of wParam hold the same scale: 144 * 65536 + 144 = 9437328.
    EXPECT_EQ(told.back().wParam, static_cast<WPARAM>(144 << 16 | 144));
    EXPECT_EQ(heard, 144);
    EXPECT_EQ(watch.Dpi(), 144);
    // Only the cursor size differs. The property still changes, so the watch has to compare the
    // scale it reads with the one it holds.
    SetRootResources("Xcursor.size:\t32\nXft.dpi:\t144\n");
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Count(WM_DPICHANGED), 1) << "other resources changed, not the scale";
}

}  // namespace
