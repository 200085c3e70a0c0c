/*
 * Implements waitable timers as kernel objects without a thread of their own: a timer is a due
 * time, and it is signaled once the clock has reached it. Taking an auto-reset timer moves its due
 * time on or clears it. The exported functions change a timer under the wait lock and then wake
 * the waits on it.
 */
#include "platform/win/WaitableTimer.h"

#include "platform/win/Clock.h"
#include "platform/win/KernelObject.h"
#include "platform/win/WaitLock.h"

namespace {

class WaitableTimer final : public win::detail::KernelObject {
public:
    explicit WaitableTimer(bool manualReset) : manualReset_(manualReset) {}

    bool Signaled(std::chrono::nanoseconds now) const override { return latched_ || (due_ && now >= *due_); }

    void Acquired(std::chrono::nanoseconds now) override {
        if (manualReset_) return;
        latched_ = false;
        if (!due_ || now < *due_) return;
        // Moves to the first expiry after now and keeps the phase: due 100, period 50 and now 230
        // give 100 + 50 * (2 + 1) = 250.
        if (period_.count() > 0) {
            *due_ += period_ * ((now - *due_) / period_ + 1);
        } else {
            due_.reset();
        }
    }

    std::optional<std::chrono::nanoseconds> SignalTime() const override { return latched_ ? std::nullopt : due_; }

    void Arm(std::chrono::nanoseconds due, std::chrono::nanoseconds period) {
        latched_ = false;
        due_ = due;
        period_ = period;
    }

    void Cancel(std::chrono::nanoseconds now) {
        // Must come before the reset, since Signaled reads due_.
        latched_ = Signaled(now);
        due_.reset();
    }

private:
    const bool manualReset_;
    bool latched_ = false;  // signaled, with no expiry pending
    std::optional<std::chrono::nanoseconds> due_;
    std::chrono::nanoseconds period_{0};
};

}  // namespace

HANDLE CreateWaitableTimer(void*, BOOL manualReset, const wchar_t*) {
    auto lock = win::detail::LockWaits();
    return win::detail::InsertHandleLocked(std::make_shared<WaitableTimer>(manualReset != FALSE));
}

BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, LONG periodMilliseconds, PTIMERAPCROUTINE completion,
                      LPVOID, BOOL) {
    if (!dueTime || dueTime->QuadPart > 0 || periodMilliseconds < 0 || completion) return FALSE;
    auto lock = win::detail::LockWaits();
    const auto object = win::detail::FindHandleAsLocked<WaitableTimer>(timer);
    if (!object) return FALSE;
    // -10000000 units become 1000000000 ns, one second; 0 is due at once.
    const std::chrono::nanoseconds delay(-dueTime->QuadPart * 100);
    object->Arm(win::Now() + delay, std::chrono::milliseconds(periodMilliseconds));
    // A wait already blocked on this timer used the old due time and has to compute its deadline
    // again.
    win::detail::WakeObjectLocked(*object);
    return TRUE;
}

BOOL CancelWaitableTimer(HANDLE timer) {
    auto lock = win::detail::LockWaits();
    const auto object = win::detail::FindHandleAsLocked<WaitableTimer>(timer);
    if (!object) return FALSE;
    object->Cancel(win::Now());
    win::detail::WakeObjectLocked(*object);
    return TRUE;
}
