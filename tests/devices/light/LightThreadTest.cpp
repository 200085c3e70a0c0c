// The light thread's loop on the fake clock: turns, pacing by the tick or by a sleep per turn,
// the closed, synced and idle gates, the turns slept through, and the stop.
#include "devices/light/LightThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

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
    std::atomic<int> turns{0};
    std::atomic<unsigned> lastCount{0};
    CLightThread thread;
    thread.Start([] { return CLightThread::Gate::Open; },
                 [&](unsigned& count) {
                     lastCount = count;
                     ++turns;
                     win::WakeWaiters();
                 },
                 CLightThread::Pace::SleepPerTurn);
    ASSERT_TRUE(WaitFor([&] { return turns.load() > 0; }));
    const int first = turns.load();
    const auto start = win::Now();
    ASSERT_TRUE(WaitFor([&] { return win::Now() - start >= 1s; }));
    const int second = turns.load();
    thread.Stop();
    // The device's turn never restarts the count here: it is the number of turns.
    EXPECT_EQ(lastCount.load(), static_cast<unsigned>(turns.load()));
    EXPECT_GE(second - first, 31);
    EXPECT_LE(second - first, 33);
}

// A mode rendering every tenth count: the turns between renders are slept through in one wait,
// yet the renders come at the pace of a thread that turns on every tick.
TEST(LightThread, TurnsThatOnlyCountAreSleptThroughAtTheModesPace) {
    for (const auto pace : {CLightThread::Pace::TickCount, CLightThread::Pace::SleepPerTurn}) {
        wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
        constexpr unsigned kPace = 10;
        std::atomic<int> turns{0};
        std::atomic<int> renders{0};
        CLightThread thread;
        thread.Start([] { return CLightThread::Gate::Open; },
                     [&](unsigned& count) {
                         ++turns;
                         if (count >= kPace) {
                             count = 0;
                             ++renders;
                         }
                         win::WakeWaiters();
                     },
                     pace, [](unsigned count) { return CLightThread::TurnsBeforeDue(count, kPace); });
        ASSERT_TRUE(WaitFor([&] { return renders.load() > 0; }));
        const int first = renders.load();
        const auto start = win::Now();
        ASSERT_TRUE(WaitFor([&] { return win::Now() - start >= 2s; }));
        const int rendered = renders.load() - first;
        thread.Stop();
        // Two seconds are 128 tick steps, or 64 turns of two steps each.
        const int expected = (pace == CLightThread::Pace::TickCount ? 128 : 64) / static_cast<int>(kPace);
        EXPECT_GE(rendered, expected - 1);
        EXPECT_LE(rendered, expected + 1);
        EXPECT_LE(turns.load(), renders.load() + 1) << "every turn but the first renders";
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
