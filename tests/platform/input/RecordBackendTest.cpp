/*
 * Checks the keyboard and mouse hooks against a real X server, with input faked by a second
 * client. Keys reach a plain hook function and clicks reach a message window; both run while the
 * test thread pumps its messages. The server object must come first, because it sets the DISPLAY
 * that later connections use.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/win/Window.h"
#include "tests/platform/input/FakeInput.h"
#include "tests/platform/input/XvfbDisplay.h"
#include "tests/support/HangDeadline.h"

namespace {

// Global because the hook function gets no context pointer; a test has to clear it before use.
std::vector<KBDLLHOOKSTRUCT> keys;

LRESULT CALLBACK RecordKey(int code, WPARAM wParam, LPARAM lParam) {
    // Copies the record, since the pointer is good only during the call.
    keys.push_back(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Handles this thread's messages until done() holds; the events come from the server in real time.
template <typename Done>
bool WaitFor(Done done) {
    const auto end = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
    while (!done() && std::chrono::steady_clock::now() < end) {
        win::PumpPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asks once more, so a condition met by the last pump counts even when the deadline has
    // passed.
    return done();
}

TEST(RecordBackendTest, WithoutADisplayTheHookCannotBeInstalled) {
    const char* display = std::getenv("DISPLAY");
    // A copy is needed because setenv may invalidate the pointer getenv returned.
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":999999", 1);
    EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD_LL, &RecordKey, nullptr, 0), nullptr);
    if (display) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

TEST(RecordBackendTest, SeesTheKeysAndButtonsOfTheServer) {
    xtest::XvfbDisplay server;
    if (!server.Running()) {
        GTEST_SKIP() << "Xvfb is not available";
    }
    xtest::FakeInput user;
    ASSERT_TRUE(user.Connected());
    keys.clear();
    const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &RecordKey, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    struct Click {
        UINT message;
        WPARAM button;
        MOUSEHOOKSTRUCTEX record;
    };
    std::vector<Click> clicks;
    const HWND window = CreateMessageWindow([&clicks](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message >= 0xC000) {
            clicks.push_back({message, wParam, *reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam)});
        }
        return 0;
    });
    ASSERT_EQ(InstallHook(window, 4), 1);

    // X keycodes are the Linux key codes plus 8, so right Ctrl, 97, is sent as 105.
    user.Key(KEY_RIGHTCTRL + 8, true);
    user.Key(KEY_RIGHTCTRL + 8, false);
    user.MoveTo(300, 200);
    user.Button(9, true);
    user.Button(9, false);
    // A round trip makes the server handle the made-up input now rather than at its leisure.
    user.Sync();

    EXPECT_TRUE(WaitFor([&] { return keys.size() == 2 && clicks.size() == 2; }));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].vkCode, 0xA3u);
    // Both Ctrl keys share scan code 0x1D; the extended flag marks the right one.
    EXPECT_EQ(keys[0].scanCode, 0x1Du);
    EXPECT_EQ(keys[0].flags & LLKHF_EXTENDED, LLKHF_EXTENDED);
    EXPECT_EQ(keys[1].flags & LLKHF_UP, LLKHF_UP);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].button, WM_XBUTTONDOWN);
    EXPECT_EQ(HIWORD(clicks[0].record.mouseData), XBUTTON2);
    EXPECT_EQ(clicks[0].record.pt.x, 300);
    EXPECT_EQ(clicks[0].record.pt.y, 200);

    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_EQ(UnInstallHook(window), 1);
    // With both hooks gone, a further key press must leave the count at 2.
    user.Key(KEY_A + 8, true);
    user.Key(KEY_A + 8, false);
    user.Sync();
    win::PumpPendingMessages();
    EXPECT_EQ(keys.size(), 2u);
    DestroyWindow(window);
}

}  // namespace
