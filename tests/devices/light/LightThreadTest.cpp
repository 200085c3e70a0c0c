// The light thread's loop on the fake clock: turns, pacing by the tick or by a sleep per turn,
// the closed and synced gates, and the stop.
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
