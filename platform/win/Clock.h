#pragma once
// The process-wide clock. Every timer, wait, tick count and time-out of the program reads it,
// so tests that install a FakeClock control time everywhere at once.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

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

// A clock that moves only when told to. Advancing it wakes every wait of the process, so waits
// whose deadline it passes end.
//
// In auto-advance mode it also moves by itself, at the moment every thread that waits with the
// clock (see WaitForCondition) is waiting and none of them can go on: it then jumps to the earliest
// deadline of those waits and of the registered PendingDeadlines. A single-threaded test of a
// time-out thus runs instantly, and a test with workers still sees them run before time jumps.
// A thread counts from its first wait (threads of CreateThread from their start) until it ends;
// one that blocks outside these waits (a raw poll or read) holds auto-advance back meanwhile.
class FakeClock final : public Clock {
public:
    explicit FakeClock(const LocalTime& start = LocalTime{2021, 3, 7, 9, 5, 2, 45});

    std::chrono::nanoseconds Monotonic() const override;
    LocalTime Local() const override;

    void Advance(std::chrono::nanoseconds step);
    // Moves the calendar time without moving monotonic time (as a user changing the clock does).
    void SetLocal(const LocalTime& now);

    void SetAutoAdvance(bool on);
    bool AutoAdvance() const;

private:
    friend struct ClockJump;
    void JumpTo(std::chrono::nanoseconds monotonic);

    mutable std::mutex mutex_;
    std::chrono::nanoseconds monotonic_{0};
    std::chrono::milliseconds localBase_{0};   // local calendar time at monotonic zero, in ms since 1970
    bool autoAdvance_ = false;
};

// Monotonic time of the installed clock.
std::chrono::nanoseconds Now();

// Waits with the installed clock until ready() holds (true) or Now() reaches the deadline (false);
// no deadline waits without end. This is how another layer waits on a condition of its own so
// that fake clocks and auto-advance see the wait. ready() is called with the process's wait lock
// held, possibly on another thread (auto-advance asks every waiter whether it can go on): it reads
// state under the caller's own lock or from atomics, never blocks, and never calls WakeWaiters.
bool WaitForCondition(const std::function<bool()>& ready, std::optional<std::chrono::nanoseconds> deadline);

// Blocks, in real time, until every other thread that waits with the clock is waiting and none of
// them can go on (the moment auto-advance waits for); false once `patience` of real time has passed
// first. A caller that moves a fake clock by hand calls it after each step, so that the workers
// have done all that step let them do before it goes on, and a run repeats exactly.
bool SettleOtherThreads(std::chrono::nanoseconds patience);

// Wakes every wait so it evaluates its condition again. Call it after changing what a condition
// reads, with none of the locks that condition takes held.
void WakeWaiters();

// Something that will happen at a clock time no waiter has as its own deadline (a virtual device's
// scheduled reply): auto-advance jumps to it. Registered for the object's lifetime.
class PendingDeadline {
public:
    explicit PendingDeadline(std::chrono::nanoseconds at);
    ~PendingDeadline();
    PendingDeadline(const PendingDeadline&) = delete;
    PendingDeadline& operator=(const PendingDeadline&) = delete;

    std::chrono::nanoseconds At() const { return at_; }

private:
    std::chrono::nanoseconds at_;
};

// Converts between calendar time and milliseconds since 1970-01-01 00:00:00 of the same zone.
std::chrono::milliseconds ToEpochMilliseconds(const LocalTime& time);
LocalTime FromEpochMilliseconds(std::chrono::milliseconds sinceEpoch);

}  // namespace win
