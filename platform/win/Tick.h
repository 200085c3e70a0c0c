#pragma once
// The platform's tick count and sleep at its default timer resolution: the tick advances in
// steps of 15.625 ms. On the system clock every timed wait and timer ends on a tick, the first at
// or after its time, so the program's many short periodic waits share one wake per tick. A fake
// clock keeps exact times: there a timed wait shorter than one step lasts one step. All of it
// follows the installed clock.
#include <chrono>
#include <optional>

#include "platform/win/Types.h"

// Milliseconds of the installed clock in 15.625 ms steps; wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// 0 gives up the rest of the time slice; INFINITE never returns.
void Sleep(DWORD milliseconds);

namespace win {

inline constexpr std::chrono::nanoseconds kTickStep{15'625'000};

// The clock time at which a wait of `milliseconds` from now ends (none for INFINITE).
std::optional<std::chrono::nanoseconds> WaitDeadline(DWORD milliseconds);
// The first tick at or after `at` on the system clock; `at` itself on a fake clock.
std::chrono::nanoseconds OnTick(std::chrono::nanoseconds at);

}  // namespace win
