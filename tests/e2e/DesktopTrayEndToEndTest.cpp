// The tray icon in a real XEmbed tray (trayer, a GTK one, at the screen's bottom right corner,
// reserving no strip of the screen) under a real window manager: docked at the size its hints
// ask for, and its menu, opened at the corner, inside the monitor.
#include <memory>

#include "platform/dui/sdl/XEmbedTray.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"

namespace {

using e2etest::PumpUntil;

class DesktopTrayEndToEndTest : public e2etest::WindowManagerFixture {
protected:
    DesktopTrayEndToEndTest() { withTray = true; }
};

TEST_F(DesktopTrayEndToEndTest, TheIconDocksAtItsHintedSizeAndItsMenuOpensInsideTheMonitorAtTheCorner)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    sdl::XEmbedTray* host = program->XEmbedTrayHost();
    ASSERT_NE(host, nullptr) << "the program docks its icon in the X11 tray";
    unsigned long icon = 0;
    ASSERT_TRUE(PumpUntil([&] {
        icon = host->IconWindow();
        return icon != 0 && Viewable(icon);
    })) << "docked and shown";
    RECT docked{0, 0, 0, 0};
    // As wide as its hints ask; as high as the tray's row leaves room for.
    EXPECT_TRUE(PumpUntil([&] {
        docked = ScreenRect(icon);
        return docked.right - docked.left == 24 && docked.bottom - docked.top >= 16;
    })) << "docked " << docked.right - docked.left << "x" << docked.bottom - docked.top;
    ASSERT_GT(docked.right, 1800) << "at the screen's right edge";

    HWND menu = RightClickTrayIcon(docked);
    ASSERT_NE(menu, nullptr) << "the tray menu opens";
    MONITORINFO monitor;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(menu, MONITOR_DEFAULTTONEAREST), &monitor));
    EXPECT_EQ(monitor.rcWork.bottom, 1080) << "the tray reserves no strip: the work area is the screen";
    RECT placed;
    ::GetWindowRect(menu, &placed);
    const RECT shown = ScreenRect(XWindowOf(menu));
    for (const RECT& rc : {placed, shown}) {
        EXPECT_GE(rc.left, 0);
        EXPECT_GE(rc.top, 0);
        EXPECT_LE(rc.right, 1920) << rc.left << "," << rc.top << " - " << rc.right << "," << rc.bottom;
        EXPECT_LE(rc.bottom, 1080) << rc.left << "," << rc.top << " - " << rc.right << "," << rc.bottom;
    }
    ::SendMessage(menu, WM_CLOSE, 0, 0);
}

}  // namespace
