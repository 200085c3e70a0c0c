#include "platform/win/Clock.h"

#include <atomic>
#include <thread>
#include <gtest/gtest.h>

#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "tests/platform/win/InstalledFakeClock.h"

using namespace std::chrono_literals;

namespace {

// A reply scheduled on the clock and picked up by whoever waits for it, as a virtual device does.
struct ScheduledReply {
    explicit ScheduledReply(std::chrono::nanoseconds at) : due(at) {}
    bool Arrived() const { return win::Now() >= due.At(); }
    win::PendingDeadline due;
};

TEST(AutoAdvance, WaitJumpsToARegisteredDeadline) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    const ScheduledReply reply(250ms);
    EXPECT_TRUE(win::WaitForCondition([&] { return reply.Arrived(); }, win::Now() + 1s));
    EXPECT_EQ(win::Now(), 250ms);
}

TEST(AutoAdvance, WaitPassesThroughEarlierDeadlinesInOrder) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    const ScheduledReply late(300ms);
    const ScheduledReply early(120ms);
    int checksAfterEarly = 0;
    EXPECT_TRUE(win::WaitForCondition(
        [&] {
            if (early.Arrived() && !late.Arrived()) ++checksAfterEarly;
            return late.Arrived();
        },
        std::nullopt));
    EXPECT_EQ(win::Now(), 300ms);
    EXPECT_GE(checksAfterEarly, 1) << "the clock stopped at 120 ms first";
}

TEST(AutoAdvance, DeadlineLaterThanTheWaitsOwnEndIsNotReached) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    const ScheduledReply reply(2s);
    EXPECT_FALSE(win::WaitForCondition([&] { return reply.Arrived(); }, win::Now() + 500ms));
    EXPECT_EQ(win::Now(), 500ms);
}

TEST(AutoAdvance, ClockWaitsForAThreadThatIsStillWorking) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    const HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> result{0};
    const HANDLE worker = win::StartThread([&] {
        int sum = 0;
        for (int i = 1; i <= 1000; ++i) sum += i;
        result = sum;
        SetEvent(done);
    });
    EXPECT_EQ(WaitForSingleObject(done, 1000), WAIT_OBJECT_0);
    EXPECT_EQ(result, 500500);
    EXPECT_EQ(win::Now(), 0ns);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    CloseHandle(done);
}

TEST(ManualClock, AdvancingFromAnotherThreadEndsAWait) {
    wintest::InstalledFakeClock fake;
    const HANDLE worker = win::StartThread([&] { fake.clock.Advance(100ms); });
    EXPECT_FALSE(win::WaitForCondition([] { return false; }, 100ms));
    EXPECT_EQ(win::Now(), 100ms);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
}

// A worker that counts one turn per wait; stopped and joined on destruction.
struct TurningWorker {
    TurningWorker()
        : stop(CreateEvent(nullptr, TRUE, FALSE, nullptr)), thread(win::StartThread([this] {
              while (WaitForSingleObject(stop, 16) == WAIT_TIMEOUT) ++turns;
          })) {}
    ~TurningWorker() {
        SetEvent(stop);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(stop);
    }
    std::atomic<int> turns{0};
    HANDLE stop;
    HANDLE thread;
};

TEST(SettleOtherThreads, AfterEachStepTheWorkersHaveDoneWhatItLetThemDo) {
    wintest::InstalledFakeClock fake;
    TurningWorker worker;
    ASSERT_TRUE(win::SettleOtherThreads(10s));
    for (int step = 1; step <= 20; ++step) {
        fake.clock.Advance(16ms);
        ASSERT_TRUE(win::SettleOtherThreads(10s));
        EXPECT_EQ(worker.turns, step);
    }
}

TEST(SettleOtherThreads, AutoAdvanceDoesNotJumpWhileTheCallerSettles) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    // A thread of its own that has never waited with the clock, as a test's main thread may be.
    std::atomic<bool> settled{false};
    std::atomic<bool> done{false};
    std::thread caller([&] {
        // Nothing else runs yet; from here on the caller counts, as a thread that waited does.
        settled = win::SettleOtherThreads(10s);
        TurningWorker worker;
        settled = settled && win::SettleOtherThreads(10s);
        EXPECT_EQ(win::Now(), 0ns) << "the worker's wait jumped the clock while the caller ran";
        EXPECT_EQ(worker.turns, 0);
        done = true;
        win::WakeWaiters();
    });
    // Waiting with the clock, so that this thread is among those the caller sees settled.
    win::WaitForCondition([&] { return done.load(); }, std::nullopt);
    caller.join();
    EXPECT_TRUE(settled);
}

}  // namespace
