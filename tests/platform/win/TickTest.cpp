/*
 * Checks the coarse tick count and the shortest waits against a fake clock. Ticks advance in steps
 * of 15.625 ms, and a nonzero wait shorter than one step is stretched to a full step.
 */
#include "platform/win/Tick.h"

#include <gtest/gtest.h>

#include "platform/win/Sync.h"
#include "tests/platform/win/InstalledFakeClock.h"

using namespace std::chrono_literals;

namespace {

struct TickCase {
    std::chrono::nanoseconds clock;
    ULONGLONG tick;
};

class TickSteps : public testing::TestWithParam<TickCase> {};

// The count is the number of whole steps times 15.625, cut to whole milliseconds: 46.875 ms is 3
// steps and gives 46, while one nanosecond less than the first step still gives 0.
TEST_P(TickSteps, TickCountMovesInStepsOf15625Microseconds) {
    wintest::InstalledFakeClock fake;
    fake.clock.Advance(GetParam().clock);
    EXPECT_EQ(GetTickCount64(), GetParam().tick);
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(GetParam().tick));
}

INSTANTIATE_TEST_SUITE_P(Clock, TickSteps,
                         testing::Values(TickCase{0ns, 0}, TickCase{15'624'999ns, 0}, TickCase{15'625'000ns, 15},
                                         TickCase{31'250'000ns, 31}, TickCase{46'875'000ns, 46},
                                         TickCase{62'500'000ns, 62}, TickCase{1s, 1000},
                                         // past 2^32 ms the 32-bit count wraps
                                         TickCase{4'294'968'296ms, 4'294'968'281}));

TEST(TickSteps, ThirtyTwoBitCountWraps) {
    wintest::InstalledFakeClock fake;
    fake.clock.Advance(4'294'968'296ms);
    // The 64-bit count is 4294968281 here; less 2^32, which is 4294967296, that leaves 985.
    EXPECT_EQ(GetTickCount(), 985u);
}

struct ShortWaitCase {
    DWORD milliseconds;
    std::chrono::nanoseconds lasts;
};

class ShortWaits : public testing::TestWithParam<ShortWaitCase> {};

// Only waits below one step are stretched. 15 ms becomes 15.625 ms, but 16 ms stays 16 ms and is
// not rounded up to two steps; zero takes no time.
TEST_P(ShortWaits, SleepShorterThanAStepLastsOneStep) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    Sleep(GetParam().milliseconds);
    EXPECT_EQ(win::Now(), GetParam().lasts);
}

// The same durations must hold for a wait on an event that is never set.
TEST_P(ShortWaits, TimedOutWaitShorterThanAStepLastsOneStep) {
    wintest::InstalledFakeClock fake(wintest::Mode::AutoAdvance);
    const HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, GetParam().milliseconds), WAIT_TIMEOUT);
    EXPECT_EQ(win::Now(), GetParam().lasts);
    CloseHandle(event);
}

INSTANTIATE_TEST_SUITE_P(Durations, ShortWaits,
                         testing::Values(ShortWaitCase{0, 0ns}, ShortWaitCase{1, 15'625'000ns},
                                         ShortWaitCase{10, 15'625'000ns}, ShortWaitCase{15, 15'625'000ns},
                                         ShortWaitCase{16, 16ms}, ShortWaitCase{100, 100ms}));

}  // namespace
