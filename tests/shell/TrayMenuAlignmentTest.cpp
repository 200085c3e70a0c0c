// Where the tray menu opens: beside the taskbar, on whichever edge the desktop's panel is.
#include <gtest/gtest.h>

#include "platform/dui/MenuWnd.h"
#include "platform/dui/WindowApi.h"
#include "shell/MainWnd.h"

namespace {

TEST(TrayMenuAlignmentTest, TheMenuOpensAwayFromTheTaskbarOnEachEdge)
{
    // One taskbar position. An empty work area means that the desktop reports none; point and
    // alignment are what the call must leave behind.
    struct Case {
        const char* edge;
        std::optional<RECT> work;
        POINT point;
        DWORD alignment;
    };
    const POINT cursor{1800, 1060};
    // The point is moved to just inside the work area on the taskbar's side, and the other
    // coordinate stays the cursor's. A bottom edge at 1040 gives y 1020; a left edge at 60 gives x
    // 61.
    const Case cases[] = {
        {"bottom", RECT{0, 0, 1920, 1040}, POINT{1800, 1020}, eMenuAlignment_Right | eMenuAlignment_Bottom},
        {"top", RECT{0, 40, 1920, 1080}, POINT{1800, 41}, eMenuAlignment_Top | eMenuAlignment_Right},
        {"left", RECT{60, 0, 1920, 1080}, POINT{61, 1060}, eMenuAlignment_Left | eMenuAlignment_Bottom},
        {"right", RECT{0, 0, 1860, 1080}, POINT{1859, 1060}, eMenuAlignment_Right | eMenuAlignment_Bottom},
        {"none", std::nullopt, cursor, eMenuAlignment_Left | eMenuAlignment_Top},
    };
    dui::SetScreenSize(SIZE{1920, 1080});
    CMainWnd window;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.edge);
        dui::SetWorkArea(test.work ? &*test.work : nullptr);
        // Both arguments are read and rewritten by the call, so they start afresh for each case.
        // With no work area they come back unchanged.
        POINT point = cursor;
        DWORD alignment = eMenuAlignment_Left | eMenuAlignment_Top;
        window.GetTrayMenuAlignment(point, alignment);
        EXPECT_EQ(point.x, test.point.x);
        EXPECT_EQ(point.y, test.point.y);
        EXPECT_EQ(alignment, test.alignment);
    }
    // The work area outlives the window, so it is cleared for the tests that follow.
    dui::SetWorkArea(nullptr);
}

}  // namespace
