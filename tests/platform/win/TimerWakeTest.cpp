// When a thread waiting for its messages wakes for its timers, on the system clock.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "platform/win/Clock.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Tick.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

using namespace std::chrono_literals;

namespace {

constexpr UINT kGiveUp = WM_APP + 7;

// A window on the test thread whose loop records when each timer first fires, kills it, and
// ends once `expected` timers have fired, or when a watchdog thread gives up after five seconds
// (so a wake that never comes fails the test instead of hanging it).
class TimerLoop {
public:
    explicit TimerLoop(size_t expected) : expected_(expected) {
        hwnd_ = CreateMessageWindow([this](HWND self, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
            if (message == WM_TIMER) {
                KillTimer(self, wParam);
                fired_.emplace(wParam, win::Now());
                if (fired_.size() == expected_) PostQuitMessage(0);
            } else if (message == kGiveUp) {
                PostQuitMessage(1);
            }
            return 0;
        });
        stop_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    }
    ~TimerLoop() {
        SetEvent(stop_);
        if (watchdog_) {
            WaitForSingleObject(watchdog_, INFINITE);
            CloseHandle(watchdog_);
        }
        CloseHandle(stop_);
        DestroyWindow(hwnd_);
    }
    HWND hwnd() const { return hwnd_; }

    // Runs the loop; true when every timer fired before the watchdog gave up.
    bool Run() {
        const HWND target = hwnd_;
        const HANDLE stop = stop_;
        watchdog_ = win::StartThread([target, stop] {
            if (WaitForSingleObject(stop, 5000) == WAIT_TIMEOUT) PostMessage(target, kGiveUp, 0, 0);
        });
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
        return msg.wParam == 0;
    }
    std::chrono::nanoseconds FiredAt(UINT_PTR id) const { return fired_.at(id); }

private:
    size_t expected_;
    HWND hwnd_ = nullptr;
    HANDLE stop_ = nullptr;
    HANDLE watchdog_ = nullptr;
    std::map<UINT_PTR, std::chrono::nanoseconds> fired_;
};

TEST(TimerWake, ATimerArmedFromAnotherThreadFiresWhileItsOwnerWaits) {
    TimerLoop loop(1);
    const HWND hwnd = loop.hwnd();
    // The owner is already waiting, with no timer to wake it, when the timer is armed.
    const HANDLE arming = win::StartThread([hwnd] {
        Sleep(20);
        SetTimer(hwnd, 1, 10, nullptr);
    });
    EXPECT_TRUE(loop.Run());
    WaitForSingleObject(arming, INFINITE);
    CloseHandle(arming);
}

TEST(TimerWake, TimersDueCloseTogetherFireInOneWake) {
    TimerLoop loop(2);
    // The later one armed first: a pause of the test between the two arms only brings the first's
    // due time closer to the second's, or past it. Both are due long after the loop waits, however
    // late a loaded machine lets this thread reach it: a loop reached after the first's due time
    // would take it at once.
    const auto start = win::Now();
    SetTimer(loop.hwnd(), 2, 203, nullptr);
    SetTimer(loop.hwnd(), 1, 200, nullptr);
    ASSERT_TRUE(loop.Run());
    // The first waited for the second rather than waking the thread on its own.
    EXPECT_GE(loop.FiredAt(1) - start, 203ms);
}

TEST(TimerWake, ATimerDueWellBeforeTheNextIsNotHeldBack) {
    // Held back for the next, the first would fire after a minute: the watchdog ends the loop
    // first.
    TimerLoop loop(1);
    const auto start = win::Now();
    SetTimer(loop.hwnd(), 1, 20, nullptr);
    SetTimer(loop.hwnd(), 2, 60000, nullptr);
    ASSERT_TRUE(loop.Run());
    EXPECT_GE(loop.FiredAt(1) - start, 20ms);
}

TEST(TimerWake, ATimerShorterThanATickFiresAfterOneTick) {
    // The 10 ms light-frame timer: on the platform's default resolution it paces one frame a tick.
    TimerLoop loop(1);
    const auto start = win::Now();
    SetTimer(loop.hwnd(), 1, 10, nullptr);
    ASSERT_TRUE(loop.Run());
    EXPECT_GE(loop.FiredAt(1) - start, win::kTickStep);
}

}  // namespace
