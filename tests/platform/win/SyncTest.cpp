/*
 * Checks events, waits on one or several handles, and critical sections. Timed waits mostly run on
 * a fake clock that advances by itself, so a timeout costs no real time and the clock reading
 * afterwards tells exactly how long the waits took. Tests that need a second thread join it
 * through its handle before they read what it did.
 */
#include "platform/win/Sync.h"

#include <gtest/gtest.h>

#include "platform/win/Thread.h"
#include "tests/platform/win/InstalledFakeClock.h"
#include "tests/support/HangDeadline.h"

using namespace std::chrono_literals;

namespace {

// Events that close themselves at the end of a test.
class Events : public testing::Test {
protected:
    ~Events() override {
        for (HANDLE event : made) CloseHandle(event);
    }
    HANDLE Make(bool manualReset, bool signaled) {
        made.push_back(CreateEvent(nullptr, manualReset ? TRUE : FALSE, signaled ? TRUE : FALSE, nullptr));
        return made.back();
    }
    // Every handle in here is closed by the destructor, so a test must not close one itself.
    std::vector<HANDLE> made;
};

class EventsOnAFakeClock : public Events {
protected:
    wintest::InstalledFakeClock fake{wintest::Mode::AutoAdvance};
};

TEST_F(EventsOnAFakeClock, ManualResetEventReleasesEveryWaitUntilReset) {
    const HANDLE event = Make(true, true);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 250), WAIT_TIMEOUT);
    // The two successful polls took no time, so the clock shows just the 250 ms of the wait that
    // ran out.
    EXPECT_EQ(win::Now(), 250ms);
}

TEST_F(EventsOnAFakeClock, AutoResetEventReleasesOneWait) {
    const HANDLE event = Make(false, false);
    SetEvent(event);
    // The signal was set before the wait and stays until one wait takes it. This wait returns at
    // once, and only the second one uses up its 100 ms.
    EXPECT_EQ(WaitForSingleObject(event, 100), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 100), WAIT_TIMEOUT);
    EXPECT_EQ(win::Now(), 100ms);
}

TEST_F(EventsOnAFakeClock, WaitForAnyGivesTheLowestSignaledIndex) {
    // Index 0 is not signaled, index 1 is signaled and resets itself, index 2 is signaled until
    // reset.
    const HANDLE events[] = {Make(true, false), Make(false, true), Make(true, true)};
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    // The auto-reset one was taken; the manual one at index 2 remains.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    ResetEvent(events[2]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 40), WAIT_TIMEOUT);
    EXPECT_EQ(win::Now(), 40ms);
}

TEST_F(EventsOnAFakeClock, WaitForAllNeedsEveryObjectAndTakesThemAll) {
    const HANDLE events[] = {Make(false, true), Make(true, false)};
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 30), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0) << "a failed wait-all takes nothing";
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 30), WAIT_OBJECT_0);
    // The wait for all consumed the auto-reset event, while the manual-reset one stays signaled.
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_OBJECT_0);
}

TEST_F(Events, WaitsOnHandlesThatAreNotOpenFail) {
    // Created directly and not through Make, because the test closes it and the destructor would
    // close it again.
    const HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    const HANDLE valid = Make(true, true);
    const HANDLE mixed[] = {valid, event};
    // One closed handle fails the whole wait, even though the valid one before it is signaled. A
    // count of zero fails as well.
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(0, mixed, FALSE, 0), WAIT_FAILED);
}

TEST_F(Events, EventSetOnAnotherThreadWakesAWaitWithoutEnd) {
    const HANDLE event = Make(false, false);
    // The order of the two threads does not matter: if the event is set first, it stays signaled
    // until the wait below takes it.
    const HANDLE thread = win::StartThread([event] { SetEvent(event); });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, testsupport::kHangDeadlineMs), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(CriticalSection, OwnerMayEnterAgainAndOthersWaitUntilItLeavesFully) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    // Undoes only the second entry. The section is still held once, so the other thread is kept
    // out until the leave further down.
    LeaveCriticalSection(&section);

    // Tries from a new thread, since the owner would be let in again anyway. The result is read
    // after waiting for that thread to end.
    const auto otherThreadGetsIn = [&] {
        BOOL entered = FALSE;
        const HANDLE thread = win::StartThread([&] {
            entered = TryEnterCriticalSection(&section);
            if (entered) LeaveCriticalSection(&section);
        });
        WaitForSingleObject(thread, testsupport::kHangDeadlineMs);
        CloseHandle(thread);
        return entered;
    };
    EXPECT_FALSE(otherThreadGetsIn());
    LeaveCriticalSection(&section);
    EXPECT_TRUE(otherThreadGetsIn());
    DeleteCriticalSection(&section);
}

}  // namespace
