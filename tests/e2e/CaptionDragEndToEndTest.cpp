// The main window moved by its caption with real pointer events, with and without a window
// manager: a drag moves it and ends on the release, and a tap (press and release at once) leaves
// it where it is, however the pointer moves afterwards.
#include <chrono>
#include <string>

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"

namespace {

using e2etest::PumpUntil;

struct Desktop {
    const char* name;
    bool windowManager;
};

class CaptionDragEndToEndTest : public e2etest::WindowManagerFixture, public ::testing::WithParamInterface<Desktop> {
protected:
    void StartDesktop() override
    {
        if (GetParam().windowManager) {
            ASSERT_NO_FATAL_FAILURE(WindowManagerFixture::StartDesktop());
        }
    }
    RECT MainRect() const { return ScreenRect(XWindowOf(window->GetHWND())); }
    // The middle of the caption's title, which drags the window.
    POINT Title() const
    {
        const RECT rc = ScreenRectOf(window->FindControl(L"main_title"));
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    void Move(POINT to)
    {
        XTestFakeMotionEvent(input, -1, to.x, to.y, 0);
        XFlush(input);
    }
    void Button(bool press)
    {
        XTestFakeButtonEvent(input, 1, press ? True : False, 0);
        XFlush(input);
    }
    // Moves the pointer there until `reached` holds: a window manager that holds the pointer for
    // a moment may take a motion, so it is sent again now and then (by way of a neighbouring point).
    bool MoveUntil(POINT to, const std::function<bool()>& reached)
    {
        auto next = std::chrono::steady_clock::now();
        return PumpUntil([&] {
            if (reached())
                return true;
            if (std::chrono::steady_clock::now() >= next) {
                Move(POINT{to.x + 1, to.y});
                Move(to);
                next = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            }
            return false;
        });
    }
    // The program reads the pointer there: nothing else holds the pointer.
    bool PointerReaches(POINT to)
    {
        return MoveUntil(to, [&] {
            POINT at{};
            ::GetCursorPos(&at);
            return at.x == to.x && at.y == to.y;
        });
    }
};

TEST_P(CaptionDragEndToEndTest, ATapOnTheCaptionLeavesTheWindowWhereItIsWhileThePointerMovesOn)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    const RECT before = MainRect();
    const POINT title = Title();
    ASSERT_TRUE(PointerReaches(title));
    Button(true);
    Button(false);
    for (const POINT to : {POINT{title.x + 150, title.y + 200}, POINT{title.x + 300, title.y + 400}}) {
        EXPECT_TRUE(PointerReaches(to)) << "the program reads the pointer at " << to.x << "," << to.y;
        const RECT now = MainRect();
        EXPECT_TRUE(EqualRect(&now, &before)) << "the window followed the pointer to " << now.left << "," << now.top;
    }
}

TEST_P(CaptionDragEndToEndTest, ADragMovesTheWindowAndEndsOnTheRelease)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    const RECT before = MainRect();
    const POINT title = Title();
    ASSERT_TRUE(PointerReaches(title));
    Button(true);
    RECT moved = before;
    OffsetRect(&moved, 120, 80);
    RECT now{};
    EXPECT_TRUE(MoveUntil(POINT{title.x + 120, title.y + 80}, [&] {
        now = MainRect();
        return EqualRect(&now, &moved);
    })) << "the window follows the drag; it is at " << now.left << "," << now.top;
    Button(false);
    EXPECT_TRUE(PointerReaches(POINT{title.x + 300, title.y + 400})) << "the release ended the drag";
    now = MainRect();
    EXPECT_TRUE(EqualRect(&now, &moved)) << "the window stayed where the drag left it, not at " << now.left << "," << now.top;
    EXPECT_TRUE(PumpUntil([&] {
        RECT known{};
        ::GetWindowRect(window->GetHWND(), &known);
        return EqualRect(&known, &moved);
    })) << "the program knows where the window is";
}

INSTANTIATE_TEST_SUITE_P(Desktops, CaptionDragEndToEndTest,
                         ::testing::Values(Desktop{"WithoutAWindowManager", false}, Desktop{"WithAWindowManager", true}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
