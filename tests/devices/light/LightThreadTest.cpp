// The light thread's loop on the fake clock: turns, pacing by the tick or by a sleep per turn,
// the closed, synced and idle gates, the turns slept through, and the stop.
#include "devices/light/LightThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/win/Clock.h"
#include "tests/devices/keyboard/KeyboardLightRig.h"
#include "tests/platform/win/InstalledFakeClock.h"

namespace {

using namespace std::chrono_literals;

// The threads' counters are what the test waits on, so each change wakes the waits.
bool WaitFor(const std::function<bool()>& ready) {
    return win::WaitForCondition(ready, win::Now() + 60s);
}

void Count(std::atomic<int>& counter) {
    ++counter;
    win::WakeWaiters();
}

// When each of the thread's events came, on the fake clock. A counter read beside a separate
// Now() may take in an event the clock reached while the test's thread was held back by the
// machine; a count between two stamps cannot.
class Stamps {
public:
    void Add() {
        {
            std::lock_guard lock(mutex_);
            times_.push_back(win::Now());
        }
        win::WakeWaiters();
    }
    int Count() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(times_.size());
    }
    std::chrono::nanoseconds First() const {
        std::lock_guard lock(mutex_);
        return times_.front();
    }
    // Events after `from` up to and with `to`.
    int Between(std::chrono::nanoseconds from, std::chrono::nanoseconds to) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(times_.begin(), times_.end(), [&](auto t) { return t > from && t <= to; }));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::chrono::nanoseconds> times_;
};

TEST(LightThread, CountsOneTurnPerTickAndRendersAtTheModesPace) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    lighttest::KeyboardLightRig rig;
    rig.SetLight(1, 0, 1, {1, 2, 3}, 4, 0);
    std::atomic<int> turns{0};
    std::atomic<int> frames{0};
    std::atomic<CLightThread::Gate> gate{CLightThread::Gate::Open};
    CLightThread thread;
    thread.Start([&] { return gate.load(); },
                 [&](unsigned& count) {
                     const unsigned before = count;
                     rig.engine.RunTurn(count, rig.host);
                     if (before != 0 && count == 0)
                         ++frames;
                     ++turns;
                     win::WakeWaiters();
                 });
    ASSERT_TRUE(WaitFor([&] { return turns.load() >= 100; }));
    gate = CLightThread::Gate::Synced;
    const int turnsWhenSynced = turns.load();
    const auto syncedAt = win::Now();
    ASSERT_TRUE(WaitFor([&] { return win::Now() - syncedAt > 500ms; }));
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_LE(turnsWhenSynced, turns.load());
    EXPECT_LE(turns.load() - turnsWhenSynced, 1);
    // Speed level 0 of mode 1: one frame every 10 counts.
    EXPECT_GE(frames.load(), turnsWhenSynced / 10 - 1);
    EXPECT_LE(frames.load(), turnsWhenSynced / 10 + 1);
}

TEST(LightThread, SleepPerTurnCountsEveryTurnOfTwoTickSteps) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    Stamps turns;
    std::atomic<unsigned> lastCount{0};
    CLightThread thread;
    thread.Start([] { return CLightThread::Gate::Open; },
                 [&](unsigned& count) {
                     lastCount = count;
                     turns.Add();
                 },
                 CLightThread::Pace::SleepPerTurn);
    ASSERT_TRUE(WaitFor([&] { return turns.Count() > 0; }));
    const auto start = turns.First();
    ASSERT_TRUE(WaitFor([&] { return win::Now() - start >= 1s; }));
    thread.Stop();
    // The device's turn never restarts the count here: it is the number of turns.
    EXPECT_EQ(lastCount.load(), static_cast<unsigned>(turns.Count()));
    EXPECT_GE(turns.Between(start, start + 1s), 31);
    EXPECT_LE(turns.Between(start, start + 1s), 33);
}

// A mode rendering every tenth count: the turns between renders are slept through in one wait,
// yet the renders come at the pace of a thread that turns on every tick.
TEST(LightThread, TurnsThatOnlyCountAreSleptThroughAtTheModesPace) {
    for (const auto pace : {CLightThread::Pace::TickCount, CLightThread::Pace::SleepPerTurn}) {
        wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
        constexpr unsigned kPace = 10;
        std::atomic<int> turns{0};
        Stamps renders;
        CLightThread thread;
        thread.Start([] { return CLightThread::Gate::Open; },
                     [&](unsigned& count) {
                         ++turns;
                         if (count >= kPace) {
                             count = 0;
                             renders.Add();
                         }
                         win::WakeWaiters();
                     },
                     pace, [](unsigned count) { return CLightThread::TurnsBeforeDue(count, kPace); });
        ASSERT_TRUE(WaitFor([&] { return renders.Count() > 0; }));
        const auto start = renders.First();
        ASSERT_TRUE(WaitFor([&] { return win::Now() - start >= 2s; }));
        thread.Stop();
        const int rendered = renders.Between(start, start + 2s);
        // Two seconds are 128 tick steps, or 64 turns of two steps each. A render at the wrong
        // pace (every turn, or every other due one) is far outside the two either side.
        const int expected = (pace == CLightThread::Pace::TickCount ? 128 : 64) / static_cast<int>(kPace);
        EXPECT_GE(rendered, expected - 2);
        EXPECT_LE(rendered, expected + 2);
        EXPECT_LE(turns.load(), renders.Count() + 1) << "every turn but the first renders";
    }
}

// While nothing needs the light the thread waits for a wake: no turn, no look at the gate; woken
// with the gate open, it counts on from where it stopped, not the time it slept.
TEST(LightThread, IdleGateWaitsForAWakeAndCountsOnFromWhereItStopped) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    std::atomic<CLightThread::Gate> gate{CLightThread::Gate::Open};
    std::atomic<int> gateCalls{0};
    std::atomic<unsigned> lastCount{0};
    CLightThread thread;
    thread.Start(
        [&] {
            ++gateCalls;
            return gate.load();
        },
        [&](unsigned& count) {
            lastCount = count;
            win::WakeWaiters();
        });
    ASSERT_TRUE(WaitFor([&] { return lastCount.load() >= 5; }));
    gate = CLightThread::Gate::Idle;
    const auto idleFrom = win::Now();
    ASSERT_TRUE(WaitFor([&] { return win::Now() - idleFrom > 50ms; }));
    const int callsWhenIdle = gateCalls.load();
    const unsigned countWhenIdle = lastCount.load();
    ASSERT_TRUE(WaitFor([&] { return win::Now() - idleFrom > 5s; }));
    EXPECT_EQ(gateCalls.load(), callsWhenIdle);
    gate = CLightThread::Gate::Open;
    thread.Wake();
    ASSERT_TRUE(WaitFor([&] { return lastCount.load() > countWhenIdle; }));
    EXPECT_LE(lastCount.load(), countWhenIdle + 2);
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(LightThread, ClosedChannelRunsNoTurnAndStopsAtOnce) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    std::atomic<int> gateCalls{0};
    std::atomic<int> turns{0};
    CLightThread thread;
    thread.Start(
        [&] {
            ++gateCalls;
            win::WakeWaiters();
            return CLightThread::Gate::Closed;
        },
        [&](unsigned&) { ++turns; });
    ASSERT_TRUE(WaitFor([&] { return gateCalls.load() >= 3; }));
    thread.Stop();
    EXPECT_EQ(turns.load(), 0);
}

TEST(LightThread, RestartStopsTheRunningThreadFirst) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    CLightThread thread;
    thread.Start([] { return CLightThread::Gate::Open; }, [&](unsigned&) { Count(first); });
    ASSERT_TRUE(WaitFor([&] { return first.load() > 0; }));
    thread.Start([] { return CLightThread::Gate::Open; }, [&](unsigned&) { Count(second); });
    const int firstAtRestart = first.load();
    ASSERT_TRUE(WaitFor([&] { return second.load() > 5; }));
    EXPECT_EQ(first.load(), firstAtRestart);
    thread.Stop();
    thread.Stop();
}

}  // namespace
