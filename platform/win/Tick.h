#pragma once
// The platform's tick count and sleep at its default timer resolution: the tick advances in
// steps of 15.625 ms, and a timed wait shorter than one step lasts one step. All of it follows
// the installed clock.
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

// The clock time at which a wait of `milliseconds` from now ends (none for INFINITE), with waits
// shorter than one tick step lasting one step.
std::optional<std::chrono::nanoseconds> WaitDeadline(DWORD milliseconds);

}  // namespace win
