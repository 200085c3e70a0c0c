/*
 * Checks window timers on a fake clock: when they fire, in what order, and how they are replaced,
 * killed or handed to a procedure. The fixture's window records each message with the clock time
 * at which it was handled. Tests arm timers, advance the clock and pump the queue; without the
 * pump a due timer produces nothing. The last test instead runs a real message loop on a clock
 * that advances by itself.
 */
#include "platform/win/Timer.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "platform/win/Window.h"
#include "tests/platform/win/InstalledFakeClock.h"

using namespace std::chrono_literals;

namespace {

// A window on the test thread that records every message with the clock time it came at.
class TimerWindow : public testing::Test {
protected:
    struct Arrival {
        UINT message;
        WPARAM wParam;
        std::chrono::milliseconds at;
        bool operator==(const Arrival&) const = default;
    };

    void SetUp() override {
        hwnd = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            // Creation and destruction messages are left out so that tests can compare the whole
            // list.
            if (message != WM_CREATE && message != WM_DESTROY) {
                arrivals.push_back({message, wParam, std::chrono::duration_cast<std::chrono::milliseconds>(win::Now())});
            }
            return 0;
        });
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override { DestroyWindow(hwnd); }

    // Advances in 10 ms steps, handling what is due after each.
    void RunFor(std::chrono::milliseconds span) {
        for (auto done = 0ms; done < span; done += 10ms) {
            fake.clock.Advance(10ms);
            win::PumpPendingMessages();
        }
    }

    // Moves only when a test advances it, so arrival times are exact.
    wintest::InstalledFakeClock fake;
    HWND hwnd = nullptr;
    std::vector<Arrival> arrivals;
};

TEST_F(TimerWindow, TimersFireAtExactTimesInDueOrder) {
    ASSERT_EQ(SetTimer(hwnd, 1, 30, nullptr), 1u);
    ASSERT_EQ(SetTimer(hwnd, 2, 50, nullptr), 2u);
    RunFor(150ms);
    // Both timers are due at 150 ms, as 5 * 30 and 3 * 50; there the first timer comes first.
    const std::vector<Arrival> expected{{WM_TIMER, 1, 30ms},  {WM_TIMER, 2, 50ms},  {WM_TIMER, 1, 60ms},
                                        {WM_TIMER, 1, 90ms},  {WM_TIMER, 2, 100ms}, {WM_TIMER, 1, 120ms},
                                        {WM_TIMER, 1, 150ms}, {WM_TIMER, 2, 150ms}};
    EXPECT_EQ(arrivals, expected);
}

TEST_F(TimerWindow, ReArmingAnIdReplacesItsTimer) {
    SetTimer(hwnd, 7, 30, nullptr);
    RunFor(20ms);
    // Armed again at 20 ms, before the first 30 ms are over. The new period counts from now,
    // giving 120 and 220 ms and nothing at 30.
    SetTimer(hwnd, 7, 100, nullptr);
    RunFor(200ms);
    EXPECT_EQ(arrivals, (std::vector<Arrival>{{WM_TIMER, 7, 120ms}, {WM_TIMER, 7, 220ms}}));
}

TEST_F(TimerWindow, MissedPeriodsCollapseIntoOneMessageAndKeepThePhase) {
    SetTimer(hwnd, 1, 10, nullptr);
    // The periods ending at 10, 20 and 30 ms have all passed, but one message stands for them. The
    // next is due at 40 ms, not at 45, so the timer keeps its original rhythm.
    fake.clock.Advance(35ms);
    EXPECT_EQ(win::PumpPendingMessages(), 1);
    fake.clock.Advance(5ms);
    EXPECT_EQ(win::PumpPendingMessages(), 1);
    EXPECT_EQ(arrivals, (std::vector<Arrival>{{WM_TIMER, 1, 35ms}, {WM_TIMER, 1, 40ms}}));
}

TEST_F(TimerWindow, KilledTimerFiresNoMoreEvenWhenAlreadyDue) {
    SetTimer(hwnd, 1, 10, nullptr);
    // The timer is now due but nothing has been pumped, so killing it must also drop the pending
    // message.
    fake.clock.Advance(10ms);
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));
    RunFor(50ms);
    EXPECT_TRUE(arrivals.empty());
}

TEST_F(TimerWindow, PostedMessagesComeBeforeDueTimers) {
    SetTimer(hwnd, 1, 10, nullptr);
    fake.clock.Advance(10ms);
    // Posted after the timer came due, and still handled before it.
    PostMessage(hwnd, WM_APP, 5, 0);
    win::PumpPendingMessages();
    EXPECT_EQ(arrivals, (std::vector<Arrival>{{WM_APP, 5, 10ms}, {WM_TIMER, 1, 10ms}}));
}

TEST_F(TimerWindow, IntervalsBelowTheMinimumAreRaisedToIt) {
    SetTimer(hwnd, 1, 1, nullptr);
    RunFor(20ms);
    EXPECT_EQ(arrivals, (std::vector<Arrival>{{WM_TIMER, 1, 10ms}, {WM_TIMER, 1, 20ms}}));
}

TEST_F(TimerWindow, ATimerNeedsAWindow) {
    EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u);
    DestroyWindow(hwnd);
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
}

// Kept outside the fixture because a timer procedure is a plain function and cannot capture
// anything; the test that uses it clears it first.
std::vector<std::pair<UINT_PTR, DWORD>> procCalls;
void RecordTimerProc(HWND, UINT, UINT_PTR id, DWORD tick) { procCalls.emplace_back(id, tick); }
// Adds 1000 to the id so that a call would stand out from those of the other procedure.
void OtherTimerProc(HWND, UINT, UINT_PTR id, DWORD) { procCalls.emplace_back(id + 1000, 0); }

TEST_F(TimerWindow, TimerProcIsCalledInsteadOfTheWindowAndOnlyForItsOwnTimer) {
    procCalls.clear();
    SetTimer(hwnd, 3, 100, RecordTimerProc);
    RunFor(100ms);
    EXPECT_TRUE(arrivals.empty());
    EXPECT_EQ(procCalls, (std::vector<std::pair<UINT_PTR, DWORD>>{{3, 93}}));  // 6 ticks of 15.625 ms

    // A forged WM_TIMER naming a procedure the timer does not have calls nothing.
    const MSG forged{hwnd, WM_TIMER, 3, reinterpret_cast<LPARAM>(&OtherTimerProc), 0, {}};
    DispatchMessage(&forged);
    EXPECT_EQ(procCalls.size(), 1u);
}

TEST(TimerLoop, AutoAdvanceRunsATimerDrivenLoopWithoutWaiting) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    int fired = 0;
    const HWND hwnd = CreateMessageWindow([&](HWND self, UINT message, WPARAM, LPARAM) -> LRESULT {
        // The fifth firing comes at 5 * 40 = 200 ms, which the clock check below expects. Killing
        // the timer first keeps it from firing again.
        if (message == WM_TIMER && ++fired == 5) {
            KillTimer(self, 1);
            PostQuitMessage(3);
        }
        return 0;
    });
    SetTimer(hwnd, 1, 40, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    // GetMessage returns 0 for WM_QUIT but still fills in the message, so the exit code 3 can be
    // read from wParam.
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(win::Now(), 200ms);
    DestroyWindow(hwnd);
}

}  // namespace
