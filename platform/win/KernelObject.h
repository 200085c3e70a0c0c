#pragma once
// What a HANDLE stands for: a waitable object in the process's handle table. Internal to
// platform/win and the layers that put their own objects in the table (so CloseHandle closes
// them). Every member is called with the wait lock (WaitLock.h) held, except the destructor,
// which never runs under it.
#include <chrono>
#include <memory>
#include <optional>

#include "platform/win/Types.h"
#include "platform/win/WaitLock.h"

namespace win::detail {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual bool Signaled(std::chrono::nanoseconds now) const = 0;
    // A wait was satisfied by this object (an auto-reset object resets here).
    virtual void Acquired(std::chrono::nanoseconds /*now*/) {}
    // When the object becomes signaled by itself, if it will.
    virtual std::optional<std::chrono::nanoseconds> SignalTime() const { return std::nullopt; }
};

// Wakes the waits on this object.
inline void WakeObjectLocked(const KernelObject& object) { WakeKeyLocked(&object); }

HANDLE InsertHandleLocked(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandleLocked(HANDLE handle);

template <class T>
std::shared_ptr<T> FindHandleAsLocked(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(FindHandleLocked(handle));
}

}  // namespace win::detail
