#pragma once
// The one lock that guards every kernel object, message queue and window of the process together
// with the waits on them, so a wait checks its condition and blocks atomically. Internal to
// platform/win; other layers wait through WaitForCondition in Clock.h.
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <span>

namespace win::detail {

std::unique_lock<std::mutex> LockWaits();

// WaitForCondition for a caller holding the lock. The lock is held again on return, so the
// caller takes what it waited for (an auto-reset event, a queued message) before anyone else.
// A wait with keys (the objects, queues or messages its condition reads) is woken only by
// WakeKeyLocked on one of them or by WakeLocked, so it sleeps through the process's other
// traffic; a wake on one of its keys also ends it (false) so the caller computes its deadline
// again. A wait without keys is woken by every wake.
bool WaitLocked(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                std::optional<std::chrono::nanoseconds> deadline, std::span<const void* const> keys = {});

// Wakes every wait; the lock is held.
void WakeLocked();
// Wakes the waits on `key` and those without keys; the lock is held.
void WakeKeyLocked(const void* key);

// A thread of CreateThread counts for auto-advance from before it runs until it ends: the creator
// counts it, the thread adopts the count when it starts and gives it back when it ends.
void CountStartingThread();
void AdoptCountedThread();
void UncountThreadLocked();
// Gives back the count of a thread that could not be started.
void UncountStartingThreadLocked();

}  // namespace win::detail
