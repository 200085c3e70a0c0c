#include "platform/win/Timer.h"

#include <algorithm>

#include "platform/win/Clock.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Tick.h"
#include "platform/win/WaitLock.h"

namespace win::detail {
namespace {

// The matching timer due first (earliest due time, then earliest armed), if any is due by `now`.
TimerEntry* DueTimer(MessageQueue& queue, const MessageFilter& filter, std::chrono::nanoseconds now) {
    TimerEntry* first = nullptr;
    for (auto& timer : queue.timers) {
        if (timer.due > now || !filter.Matches(timer.hwnd, WM_TIMER)) continue;
        if (!first || timer.due < first->due || (timer.due == first->due && timer.order < first->order)) {
            first = &timer;
        }
    }
    return first;
}

std::vector<TimerEntry>::iterator FindTimer(std::vector<TimerEntry>& timers, HWND hwnd, UINT_PTR id) {
    return std::find_if(timers.begin(), timers.end(),
                        [&](const TimerEntry& timer) { return timer.hwnd == hwnd && timer.id == id; });
}

bool OnFakeClock() { return dynamic_cast<const FakeClock*>(&CurrentClock()) != nullptr; }

// On the system clock a timer shorter than one tick step fires once a step, as on the platform at
// its default resolution: a 10 ms frame timer then wakes its thread 64 times a second, not 100.
// A fake clock keeps the interval asked for, so that timer sequences in tests stay exact.
std::chrono::nanoseconds TimerInterval(UINT milliseconds) {
    const std::chrono::nanoseconds interval =
        std::chrono::milliseconds(std::clamp(milliseconds, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    if (OnFakeClock()) return interval;
    return std::max(interval, kTickStep);
}

}  // namespace

std::optional<std::chrono::nanoseconds> NextTimerWakeLocked(const MessageQueue& queue, const MessageFilter& filter) {
    std::optional<std::chrono::nanoseconds> first;
    for (const auto& timer : queue.timers) {
        if (filter.Matches(timer.hwnd, WM_TIMER) && (!first || timer.due < *first)) first = timer.due;
    }
    if (!first || OnFakeClock()) return first;
    std::chrono::nanoseconds wake = *first;
    for (const auto& timer : queue.timers) {
        if (filter.Matches(timer.hwnd, WM_TIMER) && timer.due <= *first + kTimerSlack) wake = std::max(wake, timer.due);
    }
    return wake;
}

bool TakeDueTimerLocked(MessageQueue& queue, const MessageFilter& filter, bool remove, MSG* out) {
    const auto now = Now();
    TimerEntry* timer = DueTimer(queue, filter, now);
    if (!timer) return false;
    if (out) {
        *out = MSG{timer->hwnd, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc), GetTickCount(), {}};
    }
    if (remove) {
        // Keep the timer's phase: the next period after now, skipping the ones missed.
        timer->due += timer->interval * ((now - timer->due) / timer->interval + 1);
    }
    return true;
}

void KillWindowTimersLocked(MessageQueue& queue, HWND hwnd) {
    std::erase_if(queue.timers, [&](const TimerEntry& timer) { return timer.hwnd == hwnd; });
}

bool HasTimerLocked(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
    const auto window = FindWindowLocked(hwnd);
    if (!window) return false;
    const auto timer = FindTimer(window->queue->timers, hwnd, id);
    return timer != window->queue->timers.end() && timer->proc == proc;
}

}  // namespace win::detail

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
    auto lock = win::detail::LockWaits();
    const auto window = win::detail::FindWindowLocked(hwnd);
    if (!window) return 0;
    auto& queue = *window->queue;
    const std::chrono::nanoseconds interval = win::detail::TimerInterval(milliseconds);
    const win::detail::TimerEntry armed{hwnd, id, interval, win::Now() + interval, proc, ++queue.timersArmed};
    if (auto existing = win::detail::FindTimer(queue.timers, hwnd, id); existing != queue.timers.end()) {
        *existing = armed;
    } else {
        queue.timers.push_back(armed);
    }
    // The queue's reader computes its wait from the timers it had: it must look again.
    win::detail::WakeKeyLocked(&queue);
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto lock = win::detail::LockWaits();
    const auto window = win::detail::FindWindowLocked(hwnd);
    if (!window) return FALSE;
    auto& timers = window->queue->timers;
    const auto timer = win::detail::FindTimer(timers, hwnd, id);
    if (timer == timers.end()) return FALSE;
    timers.erase(timer);
    return TRUE;
}
