/*
 * Injects key and button events under a CDeviceHook and checks which registered messages reach a
 * recording window, in which capture modes and until when. The window's callback turns each
 * message into an Event that the tests compare. Tap and Click inject a press and a release and
 * then pump this thread's messages; injecting without a pump leaves events queued, which the stop
 * test relies on. The injector must be installed before a hook starts and is removed only after
 * the fixture's hook has stopped.
 */
#include "capture/DeviceHook.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <regex>
#include <string>

#include "devicelink/WindowMessages.h"
#include "platform/input/Input.h"
#include "platform/win/DebugLog.h"
#include "platform/win/MessagePort.h"
#include "platform/win/RegisteredMessage.h"
#include "tests/capture/CaptureTestSupport.h"

namespace {

// One message as the window received it; whichever of scanCode and mouse does not apply is zero.
struct Event {
    UINT message;
    WPARAM wParam;
    DWORD scanCode;   // keyboard events
    WPARAM mouse;     // mouse events: the mouse message
};

class DeviceHookTest : public ::testing::Test {
protected:
    DeviceHookTest() {
        input::InstallBackend(&injector);
        target.onMessage = [this](const capturetest::RecordingWindow::Message& m) {
            // Registered message numbers are assigned at run time, so they are compared by call
            // and cannot be case labels.
            if (m.message == RegisterWindowMessage(msgname::WM_HOOK_KEY_MSMACRO_MSG)) {
                events.push_back({m.message, m.wParam, 0, m.wParam});
            } else {
                // Here lParam has to point to a KBDLLHOOKSTRUCT. Only the scan code is copied out,
                // so no Event keeps the pointer. A test that sends a message without such a
                // structure must replace this callback first, as the one with the forged events
                // does.
                events.push_back({m.message, m.wParam, reinterpret_cast<const KBDLLHOOKSTRUCT*>(m.lParam)->scanCode, 0});
            }
        };
    }
    ~DeviceHookTest() override {
        hook.StopHook();
        input::InstallBackend(nullptr);
    }

    void Tap(unsigned evdev) {
        // X key codes are the evdev codes plus 8, so KEY_A, 30, is injected as 38 and still has to
        // arrive as scan code 0x1E, which is 30.
        injector.Key(evdev + 8, true);
        injector.Key(evdev + 8, false);
        win::PumpPendingMessages();
    }
    void Click() {
        // Button 1 is the left one and arrives as WM_LBUTTONDOWN and WM_LBUTTONUP.
        injector.Button(1, true, 10, 10);
        injector.Button(1, false, 10, 10);
        win::PumpPendingMessages();
    }

    input::Injector injector;
    capturetest::RecordingWindow target;
    std::vector<Event> events;
    // Declared last and so destroyed first, before the window and the events its messages fill.
    CDeviceHook hook;
};

TEST_F(DeviceHookTest, EachCaptureModeSendsItsMessage) {
    struct Case {
        uint32_t mode;
        const wchar_t* message;
    };
    // The modes that send a message are single bits. Zero, the combination 3 and the bit 64 have
    // none, which a null name marks.
    const Case cases[] = {
        {1, msgname::WM_HOOK_KEY_SINGLEKEY_MSG},
        {2, msgname::WM_HOOK_KEY_HITKEY_MSG},
        {4, msgname::WM_HOOK_KEY_KBMACRO_MSG},
        {8, msgname::WM_HOOK_KEY_KBMACROPREVIOUS_MSG},
        {16, msgname::WM_HOOK_KEY_KBMACROLATER_MSG},
        {32, msgname::WM_HOOK_KEY_KBMACROSINGLE_MSG},
        {256, msgname::WM_HOOK_MOU_SINGLEKEY_MSG},
        {512, msgname::WM_HOOK_MOU_HITKEY_MSG},
        {1024, msgname::WM_HOOK_MOU_KBMACRO_MSG},
        {0, nullptr},
        {3, nullptr},
        {64, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        events.clear();
        // No stop comes between the cases, so each start must also replace the capture before it.
        // Modes without a message still return 1.
        ASSERT_EQ(hook.StartHook(c.mode, target.Handle(), true, false), 1);
        Tap(KEY_A);
        if (!c.message) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].message, RegisterWindowMessage(c.message));
        EXPECT_EQ(events[0].wParam, WM_KEYDOWN);
        EXPECT_EQ(events[1].wParam, WM_KEYUP);
        EXPECT_EQ(events[0].scanCode, 0x1Eu);
    }
}

TEST_F(DeviceHookTest, ARecordingAlsoStartsTheMouseHookWithTheSameMode) {
    ASSERT_EQ(hook.StartHook(4, target.Handle(), true, true), 1);
    Click();
    Tap(KEY_LEFTCTRL);
    // Two events from the click come first, then two from the key, in the order they were
    // injected.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].message, RegisterWindowMessage(msgname::WM_HOOK_KEY_MSMACRO_MSG));
    EXPECT_EQ(events[0].mouse, WM_LBUTTONDOWN);
    EXPECT_EQ(events[1].mouse, WM_LBUTTONUP);
    EXPECT_EQ(events[2].message, RegisterWindowMessage(msgname::WM_HOOK_KEY_KBMACRO_MSG));
    // Left Ctrl is evdev code 29, which is 0x1D.
    EXPECT_EQ(events[2].scanCode, 0x1Du);
}

TEST_F(DeviceHookTest, StartingKeyCaptureReplacesARecording) {
    ASSERT_EQ(hook.StartHook(4, target.Handle(), true, true), 1);
    ASSERT_EQ(hook.StartHook(1, target.Handle(), true, true), 1);
    Tap(KEY_B);
    Click();
    // Two events are the press and release of the key; the click adds none, so the mouse hook of
    // the recording is gone.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message, RegisterWindowMessage(msgname::WM_HOOK_KEY_SINGLEKEY_MSG));
    EXPECT_EQ(events[1].message, RegisterWindowMessage(msgname::WM_HOOK_KEY_SINGLEKEY_MSG));
}

TEST_F(DeviceHookTest, StopEndsBothHooksAndDropsWhatIsStillQueued) {
    ASSERT_EQ(hook.StartHook(4, target.Handle(), true, true), 1);
    // Injected directly and not through Tap, which would pump: these two events must still be
    // waiting when the hook stops.
    injector.Key(KEY_C + 8, true);
    injector.Button(1, true, 0, 0);
    EXPECT_EQ(hook.StopHook(), 1);
    EXPECT_FALSE(injector.Running());
    // The pump inside Tap would also deliver anything left in the queue, so the empty list below
    // covers the events from before the stop as well as the new ones.
    Tap(KEY_C);
    Click();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(hook.StopHook(), 0);
}

TEST_F(DeviceHookTest, AFailedInstallStartsNothing) {
    injector.SetAvailable(false);
    EXPECT_EQ(hook.StartHook(4, target.Handle(), true, true), 0);
    // Input is made available again before the click, so that a mouse hook left half started would
    // show itself.
    injector.SetAvailable(true);
    Click();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(hook.StopHook(), 0);
}

TEST_F(DeviceHookTest, TheCaptureChannelTellsStartsAndStops) {
    win::SetDebugChannels(static_cast<unsigned>(win::DebugChannel::Capture));
    testing::internal::CaptureStderr();
    ASSERT_EQ(hook.StartHook(4, target.Handle(), true, true), 1);
    EXPECT_EQ(hook.StopHook(), 1);
    EXPECT_EQ(hook.StopHook(), 0);
    injector.SetAvailable(false);
    EXPECT_EQ(hook.StartHook(1, target.Handle(), true, false), 0);
    win::SetDebugChannels(0);
    const std::string text = testing::internal::GetCapturedStderr();
    // The match has to cover the whole text, so the second stop, which returns 0, must not log a
    // line. The leading \S+ accepts whatever first word a line has.
    const std::regex lines(R"(\S+ sela capture: key capture \(mode 4\) started
\S+ sela capture: key capture stopped
\S+ sela capture: key capture \(mode 1\) could not start
)");
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

TEST_F(DeviceHookTest, StopWithoutAStartReturnsZero) {
    EXPECT_EQ(hook.StopHook(), 0);
}

TEST_F(DeviceHookTest, OnlyTheRunningCapturesOwnEventsCanBeTaken) {
    const UINT single = RegisterWindowMessage(msgname::WM_HOOK_KEY_SINGLEKEY_MSG);
    const UINT macro = RegisterWindowMessage(msgname::WM_HOOK_KEY_KBMACRO_MSG);
    std::vector<std::optional<KBDLLHOOKSTRUCT>> taken;
    std::vector<std::optional<KBDLLHOOKSTRUCT>> takenAsMacro;
    // This replaces the fixture's callback, so events stays empty. Each message is asked for twice
    // while it is being handled: under its own number and under the macro message, which mode 1
    // does not send.
    target.onMessage = [&](const capturetest::RecordingWindow::Message& m) {
        taken.push_back(CDeviceHook::TakeKeyEvent(m.message, m.lParam));
        takenAsMacro.push_back(CDeviceHook::TakeKeyEvent(macro, m.lParam));
    };
    ASSERT_EQ(hook.StartHook(1, target.Handle(), true, true), 1);
    Tap(KEY_RIGHTCTRL);
    ASSERT_EQ(taken.size(), 2u);
    ASSERT_TRUE(taken[0].has_value());
    // Right Ctrl has the scan code of left Ctrl, 0x1D; only the extended flag tells them apart.
    EXPECT_EQ(taken[0]->scanCode, 0x1Du);
    EXPECT_EQ(taken[0]->flags & LLKHF_EXTENDED, LLKHF_EXTENDED);
    EXPECT_FALSE(takenAsMacro[0].has_value()) << "not the running mode's message";

    // The same message sent by anyone but the hook carries nothing to take.
    KBDLLHOOKSTRUCT forged{};
    forged.scanCode = 0x1E;
    // Message number and structure are well formed, but the hook did not send them. The next call
    // passes a null pointer, which must be turned down without being read.
    SendMessage(target.Handle(), single, WM_KEYDOWN, reinterpret_cast<LPARAM>(&forged));
    SendMessage(target.Handle(), single, WM_KEYDOWN, 0);
    // Messages sent to a window of the same thread are handled before SendMessage returns, so no
    // pump is needed.
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_FALSE(taken[2].has_value());
    EXPECT_FALSE(taken[3].has_value());

    hook.StopHook();
    EXPECT_FALSE(CDeviceHook::TakeKeyEvent(single, reinterpret_cast<LPARAM>(&forged)).has_value());
}

TEST(HookMessagePortTest, HookMessagesNeverComeFromOtherProcesses) {
    for (int entry = 0; entry < 14; ++entry) {
        const std::wstring name = msgname::kSharedList[entry];
        std::wstring lower = name;
        // Registered message names ignore case, so a lower-case spelling reaches the same message
        // and must be refused too.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
        EXPECT_FALSE(win::AllowCrossProcess(name.c_str()));
        EXPECT_FALSE(win::AllowCrossProcess(lower.c_str()));
    }
    // A name that is let through shows that the refusals above are not simply the answer to every
    // name.
    EXPECT_TRUE(win::AllowCrossProcess(msgname::Game_Start));
}

TEST_F(DeviceHookTest, DestroyingTheObjectEndsTheCapture) {
    {
        // Left running on purpose: the end of the scope, with no StopHook call, has to end the
        // capture.
        CDeviceHook other;
        ASSERT_EQ(other.StartHook(4, target.Handle(), true, true), 1);
    }
    EXPECT_FALSE(injector.Running());
}

}  // namespace
