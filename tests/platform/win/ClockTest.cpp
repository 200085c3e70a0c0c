/*
 * Checks the conversion between calendar times and epoch milliseconds, then the fake clock.
 * Calendar times go to milliseconds and back and must return unchanged in each field. A fake is
 * advanced or set, and its monotonic and local readings are compared. The last test installs a
 * fake for the whole process and takes it off again before that local object dies.
 */
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct CalendarCase {
    win::LocalTime time;
};

class CalendarRoundTrip : public testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarRoundTrip, EpochMillisecondsGiveTheSameCalendarTimeBack) {
    const auto& t = GetParam().time;
    const auto back = win::FromEpochMilliseconds(win::ToEpochMilliseconds(t));
    EXPECT_EQ(back.year, t.year);
    EXPECT_EQ(back.month, t.month);
    EXPECT_EQ(back.day, t.day);
    EXPECT_EQ(back.hour, t.hour);
    EXPECT_EQ(back.minute, t.minute);
    EXPECT_EQ(back.second, t.second);
    EXPECT_EQ(back.millisecond, t.millisecond);
}

// The rows cover the first day of 1970, one-digit fields, the last millisecond of a leap day, and
// a date past 2038, whose seconds no longer fit a signed 32-bit count.
INSTANTIATE_TEST_SUITE_P(Dates, CalendarRoundTrip,
                         testing::Values(CalendarCase{{1970, 1, 1, 0, 0, 0, 0}},
                                         CalendarCase{{2021, 3, 7, 9, 5, 2, 45}},
                                         CalendarCase{{2024, 2, 29, 23, 59, 59, 999}},
                                         CalendarCase{{2099, 12, 31, 12, 0, 0, 1}}));

TEST(FakeClock, AdvancingMovesMonotonicAndLocalTimeTogether) {
    // 990 ms plus 25 ms is 1015 ms: 15 ms stay and the carry runs through second, minute, hour,
    // day and month into the year.
    win::FakeClock clock(win::LocalTime{2021, 12, 31, 23, 59, 59, 990});
    clock.Advance(25ms);
    EXPECT_EQ(clock.Monotonic(), 25ms);
    const auto now = clock.Local();
    EXPECT_EQ(now.year, 2022);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 1);
    EXPECT_EQ(now.millisecond, 15);
}

TEST(FakeClock, SettingTheLocalTimeLeavesMonotonicTimeAlone) {
    win::FakeClock clock;
    clock.Advance(1s);
    clock.SetLocal(win::LocalTime{2000, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(clock.Monotonic(), 1s);
    EXPECT_EQ(clock.Local().year, 2000);
    EXPECT_EQ(clock.Local().second, 0);
}

TEST(CurrentClock, InstalledClockIsUsedUntilRemoved) {
    win::FakeClock fake;
    win::InstallClock(&fake);
    fake.Advance(3s);
    EXPECT_EQ(win::CurrentClock().Monotonic(), 3s);
    win::InstallClock(nullptr);
    EXPECT_NE(&win::CurrentClock(), &fake);
}

}  // namespace
