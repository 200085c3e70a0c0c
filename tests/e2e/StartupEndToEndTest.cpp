// The start as the X server sees it: the main window is first shown centred, where it stays.
#include <map>
#include <vector>

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace {

class StartupEndToEndTest : public e2etest::EndToEndFixture {
protected:
    // Every top-level window's creation, placement and mapping, from before the program starts.
    void StartDesktop() override
    {
        XSelectInput(input, DefaultRootWindow(input), SubstructureNotifyMask);
        XSync(input, False);
    }

    struct Shown {
        RECT at{};                 // where the window was when first mapped
        bool movedWhileShown = false;  // moved before it was first unmapped again
    };

    // Each window the server mapped, read from the events seen so far.
    std::vector<Shown> FirstShowings()
    {
        struct Track {
            RECT rc{};
            int maps = 0;
            bool shown = false;
            Shown first;
        };
        std::map<::Window, Track> windows;
        XSync(input, False);
        while (XPending(input) > 0) {
            XEvent event;
            XNextEvent(input, &event);
            if (event.type == CreateNotify) {
                const XCreateWindowEvent& e = event.xcreatewindow;
                windows[e.window].rc = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
            } else if (event.type == ConfigureNotify) {
                const XConfigureEvent& e = event.xconfigure;
                Track& track = windows[e.window];
                if (track.shown && track.maps == 1 && (e.x != track.rc.left || e.y != track.rc.top))
                    track.first.movedWhileShown = true;
                track.rc = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
            } else if (event.type == MapNotify) {
                Track& track = windows[event.xmap.window];
                if (++track.maps == 1)
                    track.first.at = track.rc;
                track.shown = true;
            } else if (event.type == UnmapNotify) {
                windows[event.xunmap.window].shown = false;
            }
        }
        std::vector<Shown> shown;
        for (const auto& [id, track] : windows)
            if (track.maps > 0)
                shown.push_back(track.first);
        return shown;
    }
};

// Moved once shown, a window jumps before the user's eyes, and the move waits for the display
// (and a window manager) to follow it.
TEST_F(StartupEndToEndTest, TheMainWindowIsFirstShownCentredWhereItStays)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    const std::vector<Shown> shown = FirstShowings();
    int mainWindows = 0;
    for (const Shown& window : shown) {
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
