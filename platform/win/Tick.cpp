/*
 * Turns the installed clock's time into a tick count that moves in whole steps, and relative waits
 * into the absolute deadlines that sleeping blocks on.
 */
#include "platform/win/Tick.h"

#include <thread>

#include "platform/win/Clock.h"
#include "platform/win/WaitLock.h"

namespace {

ULONGLONG TickMilliseconds() {
    // Whole steps only, and multiplying before dividing keeps the fractions: 3 steps give 46875 /
    // 1000 = 46.
    const auto steps = win::Now() / win::kTickStep;
    return static_cast<ULONGLONG>(steps) * 15625 / 1000;
}

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(TickMilliseconds()); }

ULONGLONG GetTickCount64() { return TickMilliseconds(); }

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // Keyed on nothing anyone wakes: only its deadline (or a clock change) ends it.
    static const char asleep = 0;
    const void* const keys[] = {&asleep};
    auto lock = win::detail::LockWaits();
    win::detail::WaitLocked(lock, [] { return false; }, win::WaitDeadline(milliseconds), keys);
}

namespace win {

std::optional<std::chrono::nanoseconds> WaitDeadline(DWORD milliseconds) {
    if (milliseconds == INFINITE) return std::nullopt;
    const std::chrono::nanoseconds wait = std::chrono::milliseconds(milliseconds);
    // 5 ms becomes 15.625 ms, 20 ms stays as it is, and 0 gives a deadline of now.
    return Now() + (milliseconds > 0 && wait < kTickStep ? kTickStep : wait);
}

}  // namespace win
