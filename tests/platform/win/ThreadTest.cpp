/*
 * Checks that a thread runs its routine, that its handle becomes signaled when it ends, and that
 * its exit code can be read. The join test uses a fake clock to show which waits take time.
 */
#include "platform/win/Thread.h"

#include <atomic>
#include <gtest/gtest.h>

#include "platform/win/Sync.h"
#include "tests/platform/win/InstalledFakeClock.h"
#include "tests/support/HangDeadline.h"

using namespace std::chrono_literals;

namespace {

// Hands its thread id back through the parameter; the return value becomes the exit code.
DWORD ReportId(LPVOID parameter) {
    *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
    return 42;
}

TEST(CreateThread, RunsTheRoutineAndItsHandleIsTheJoin) {
    DWORD seen = 0;
    DWORD id = 0;
    const HANDLE thread = CreateThread(nullptr, 0, ReportId, &seen, 0, &id);
    ASSERT_NE(thread, nullptr);
    // Must succeed before the results are read, since the thread writes to a local variable of
    // this test.
    ASSERT_EQ(WaitForSingleObject(thread, testsupport::kHangDeadlineMs), WAIT_OBJECT_0);
    EXPECT_EQ(seen, id);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(thread);
}

TEST(CreateThread, SuspendedStartIsRefused) {
    DWORD seen = 0;
    EXPECT_EQ(CreateThread(nullptr, 0, ReportId, &seen, CREATE_SUSPENDED, nullptr), nullptr);
}

TEST(ThreadJoin, TimesOutWhileTheThreadIsBlockedAndSucceedsOnceItEnds) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    const HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = win::StartThread([stop] { WaitForSingleObject(stop, INFINITE); });
    // The thread is blocked without end, so the clock jumps the full second and the wait times
    // out.
    EXPECT_EQ(WaitForSingleObject(thread, 1000), WAIT_TIMEOUT);
    EXPECT_EQ(win::Now(), 1000ms);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    SetEvent(stop);
    EXPECT_EQ(WaitForSingleObject(thread, 1000), WAIT_OBJECT_0);
    // The second join ended because the thread did, not by timeout, so the clock has not moved.
    EXPECT_EQ(win::Now(), 1000ms);
    CloseHandle(thread);
    CloseHandle(stop);
}

}  // namespace
