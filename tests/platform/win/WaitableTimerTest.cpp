/*
 * Runs waitable timers against a fake clock in auto-advance mode, so that waits move virtual time
 * and the exact moment of each expiry can be compared. Each test creates its own timer in the
 * fixture's handle, arms it with a relative due time and then waits on it.
 */
#include "platform/win/WaitableTimer.h"

#include <gtest/gtest.h>

#include "platform/win/Sync.h"
#include "tests/platform/win/InstalledFakeClock.h"

using namespace std::chrono_literals;

namespace {

// Relative due times are negative and count units of 100 ns, 10,000 to a millisecond: 100 ms
// becomes -1,000,000.
LARGE_INTEGER RelativeDue(std::chrono::milliseconds after) {
    LARGE_INTEGER due{};
    due.QuadPart = -after.count() * 10'000;
    return due;
}

class WaitableTimerTest : public testing::Test {
protected:
    // The destructor body runs before the members go, so the timer is closed while the fake clock
    // is still installed.
    ~WaitableTimerTest() override { CloseHandle(timer); }
    wintest::InstalledFakeClock fake{wintest::Mode::AutoAdvance};
    HANDLE timer = nullptr;
};

TEST_F(WaitableTimerTest, PeriodicSynchronizationTimerReleasesOneWaitPerExpiry) {
    timer = CreateWaitableTimer(nullptr, FALSE, nullptr);
    const LARGE_INTEGER due = RelativeDue(100ms);
    ASSERT_TRUE(SetWaitableTimer(timer, &due, 50, nullptr, nullptr, FALSE));
    for (const auto expected : {100ms, 150ms, 200ms}) {
        EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(win::Now(), expected);
    }
}

TEST_F(WaitableTimerTest, ManualResetTimerStaysSignaledOnceDue) {
    timer = CreateWaitableTimer(nullptr, TRUE, nullptr);
    const LARGE_INTEGER due = RelativeDue(30ms);
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    // This wait uses up 20 of the 30 ms, so the next one ends at 30 ms, not 50.
    EXPECT_EQ(WaitForSingleObject(timer, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(win::Now(), 30ms);
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CancelWaitableTimer(timer));
    // Cancelling stops a pending expiry but does not clear a signal already given.
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_OBJECT_0);
}

TEST_F(WaitableTimerTest, CancelledTimerNeverFires) {
    timer = CreateWaitableTimer(nullptr, FALSE, nullptr);
    const LARGE_INTEGER due = RelativeDue(30ms);
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    CancelWaitableTimer(timer);
    EXPECT_EQ(WaitForSingleObject(timer, 500), WAIT_TIMEOUT);
    EXPECT_EQ(win::Now(), 500ms);
}

TEST_F(WaitableTimerTest, AbsoluteDueTimesAreRefused) {
    timer = CreateWaitableTimer(nullptr, FALSE, nullptr);
    LARGE_INTEGER absolute{};
    absolute.QuadPart = 132'000'000'000'000'000;
    EXPECT_FALSE(SetWaitableTimer(timer, &absolute, 0, nullptr, nullptr, FALSE));
}

}  // namespace
