#pragma once
// The process-wide clock. Every timer, wait, tick count and time-out of the program reads it,
// so tests that install a FakeClock control time everywhere at once.
#include <chrono>
#include <cstdint>
#include <mutex>

namespace win {

// Calendar time of the local time zone, with milliseconds.
struct LocalTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Time since an arbitrary start; never goes back.
    virtual std::chrono::nanoseconds Monotonic() const = 0;
    virtual LocalTime Local() const = 0;
};

// The clock in use: the system clock unless a test installed another.
Clock& CurrentClock();
// Installs a clock for the whole process; nullptr restores the system clock.
void InstallClock(Clock* clock);

class SystemClock final : public Clock {
public:
    std::chrono::nanoseconds Monotonic() const override;
    LocalTime Local() const override;
};

// A clock that moves only when told to.
class FakeClock final : public Clock {
public:
    explicit FakeClock(const LocalTime& start = LocalTime{2021, 3, 7, 9, 5, 2, 45});

    std::chrono::nanoseconds Monotonic() const override;
    LocalTime Local() const override;

    void Advance(std::chrono::nanoseconds step);
    // Moves the calendar time without moving monotonic time (as a user changing the clock does).
    void SetLocal(const LocalTime& now);

private:
    mutable std::mutex mutex_;
    std::chrono::nanoseconds monotonic_{0};
    std::chrono::milliseconds localBase_{0};   // local calendar time at monotonic zero, in ms since 1970
};

// Converts between calendar time and milliseconds since 1970-01-01 00:00:00 of the same zone.
std::chrono::milliseconds ToEpochMilliseconds(const LocalTime& time);
LocalTime FromEpochMilliseconds(std::chrono::milliseconds sinceEpoch);

}  // namespace win
