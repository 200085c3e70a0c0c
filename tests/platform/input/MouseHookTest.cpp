/*
 * Sends made-up button events through an installed injector and checks which window messages the
 * mouse hook turns them into. The fixture's window callback copies incoming records into a list,
 * and the tests compare that list after pumping the thread's queue. The covered rules are the
 * mapping of buttons, times, modes, removal of the hook and failure without a source. A hook must
 * be installed on the window before a click can show up in the list.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/Tick.h"
#include "platform/win/Window.h"
#include "tests/platform/input/InputTestSupport.h"

namespace {

struct Seen {
    UINT message;
    WPARAM mouseMessage;
    MOUSEHOOKSTRUCTEX record;
};

class MouseHookTest : public ::testing::Test {
protected:
    MouseHookTest() {
        window = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // Registered window messages have numbers from 0xC000 to 0xFFFF, so this keeps the
            // hook's messages and drops system ones, whose lParam need not point to a record.
            if (message >= 0xC000) {
                seen.push_back({message, wParam, *reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam)});
            }
            return 0;
        });
    }
    ~MouseHookTest() override {
        // The hook goes before the window it reports to. A test may have removed it already; the 0
        // returned then is ignored.
        UnInstallHook(window);
        DestroyWindow(window);
    }

    void Click(unsigned button, int x = 0, int y = 0) {
        source.injector.Button(button, true, x, y);
        source.injector.Button(button, false, x, y);
        win::PumpPendingMessages();
    }

    inputtest::InstalledInjector source;
    HWND window = nullptr;
    std::vector<Seen> seen;
};

TEST_F(MouseHookTest, ButtonsArriveAsTheMacroMessageOfTheMode) {
    ASSERT_EQ(InstallHook(window, 4), 1);
    const UINT message = RegisterWindowMessage(L"WM_HOOK_KEY_MSMACRO_MSG");
    struct Case {
        unsigned button;
        WPARAM down;
        WPARAM up;
        WORD xButton;
    };
    const Case cases[] = {
        {1, WM_LBUTTONDOWN, WM_LBUTTONUP, 0},
        {2, WM_MBUTTONDOWN, WM_MBUTTONUP, 0},
        {3, WM_RBUTTONDOWN, WM_RBUTTONUP, 0},
        {8, WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON1},   // back
        {9, WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON2},   // forward
    };
    for (const Case& c : cases) {
        seen.clear();
        Click(c.button, 640, 360);
        ASSERT_EQ(seen.size(), 2u) << c.button;
        EXPECT_EQ(seen[0].message, message);
        EXPECT_EQ(seen[0].mouseMessage, c.down);
        EXPECT_EQ(seen[1].mouseMessage, c.up);
        // The high word tells the two side buttons apart: button 8 gives 1 (XBUTTON1), button 9
        // gives 2 (XBUTTON2).
        EXPECT_EQ(HIWORD(seen[0].record.mouseData), c.xButton);
        EXPECT_EQ(seen[0].record.pt.x, 640);
        EXPECT_EQ(seen[0].record.pt.y, 360);
    }
    seen.clear();
    Click(4);   // the wheel
    Click(6);
    EXPECT_TRUE(seen.empty());
}

TEST_F(MouseHookTest, EventTimesKeepTheSourcesDistancesOnTheTickScale) {
    ASSERT_EQ(InstallHook(window, 4), 1);
    // The source's clock is near its wrap; the first event meets the tick count as it is read.
    const uint32_t sourceStart = 0xFFFFFF00u;
    const DWORD before = GetTickCount();
    source.injector.Button(1, true, 0, 0, sourceStart);
    const DWORD after = GetTickCount();
    source.injector.Button(1, false, 0, 0, sourceStart + 30);
    // The start is 256 below the 32-bit wrap, so this sum wraps to 274, while the release at +30
    // does not wrap.
    source.injector.Button(3, true, 0, 0, sourceStart + 530);
    win::PumpPendingMessages();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_GE(seen[0].record.time, before);
    EXPECT_LE(seen[0].record.time, after);
    // Unsigned subtraction gives the right distance even if the tick count itself wraps between
    // the two events.
    EXPECT_EQ(seen[1].record.time - seen[0].record.time, 30u);
    EXPECT_EQ(seen[2].record.time - seen[0].record.time, 530u);
}

TEST_F(MouseHookTest, EachModeHasItsMessageAndOthersSendNothing) {
    struct Case {
        int mode;
        const wchar_t* name;
    };
    const Case cases[] = {
        {4, L"WM_HOOK_KEY_MSMACRO_MSG"},
        {8, L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
        {16, L"WM_HOOK_KEY_MSMACROLATER_MSG"},
        {32, L"WM_HOOK_KEY_MSMACROSINGLE_MSG"},
        {1, nullptr},
        {1024, nullptr},
    };
    for (const Case& c : cases) {
        seen.clear();
        // Installs again on the same window without uninstalling. Exactly two messages per click
        // show that the new mode replaces the old one instead of adding to it.
        ASSERT_EQ(InstallHook(window, c.mode), 1);
        Click(1);
        if (c.name) {
            ASSERT_EQ(seen.size(), 2u) << c.mode;
            EXPECT_EQ(seen[0].message, RegisterWindowMessage(c.name));
        } else {
            // Modes 1 and 1024 install successfully, yet a click sends nothing.
            EXPECT_TRUE(seen.empty()) << c.mode;
        }
    }
}

TEST_F(MouseHookTest, UninstallStopsTheHookOfThatWindowOnly) {
    ASSERT_EQ(InstallHook(window, 4), 1);
    // A null window matches no hook, and the click that follows shows that the installed one still
    // works.
    EXPECT_EQ(UnInstallHook(nullptr), 0);
    Click(1);
    EXPECT_EQ(seen.size(), 2u);
    source.injector.Button(3, true, 0, 0);   // queued when the hook goes
    EXPECT_EQ(UnInstallHook(window), 1);
    EXPECT_FALSE(source.injector.Running());
    // This click also pumps the queue, so the count staying at 2 covers both the new click and the
    // press left pending at removal.
    Click(1);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(UnInstallHook(window), 0);
}

TEST_F(MouseHookTest, InstallingFailsWithoutAnEventSource) {
    source.injector.SetAvailable(false);
    EXPECT_EQ(InstallHook(window, 4), 0);
}

}  // namespace
