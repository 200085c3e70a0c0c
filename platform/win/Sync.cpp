/*
 * Keeps the process's handle table and builds events and blocking waits on it. A handle is a
 * number that looks up a shared KernelObject; a wait asks the objects whether they are signaled
 * and tells those that satisfied it that they were acquired. The table and the event states are
 * touched under the one wait lock, so no other thread can come between a successful test and its
 * acquisition. Functions ending in Locked expect the caller to hold that lock. Critical sections
 * stand apart and use only their own mutex.
 */
#include "platform/win/Sync.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/win/Clock.h"
#include "platform/win/KernelObject.h"
#include "platform/win/Tick.h"
#include "platform/win/WaitLock.h"

namespace win::detail {
namespace {

struct HandleTable {
    std::uintptr_t next = 0x100;  // values are never reused, so a stale handle stays invalid
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
};

HandleTable& Handles() {
    static auto* table = new HandleTable;
    return *table;
}

class Event final : public KernelObject {
public:
    Event(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
    bool Signaled(std::chrono::nanoseconds) const override { return signaled_; }
    // A satisfied wait consumes an auto-reset event, so one SetEvent lets a single waiter through;
    // a manual-reset event stays signaled until ResetEvent.
    void Acquired(std::chrono::nanoseconds) override {
        if (!manualReset_) signaled_ = false;
    }
    void Set(bool signaled) { signaled_ = signaled; }

private:
    const bool manualReset_;
    bool signaled_;
};

BOOL SetEventState(HANDLE handle, bool signaled) {
    auto lock = LockWaits();
    const auto event = FindHandleAsLocked<Event>(handle);
    if (!event) return FALSE;
    event->Set(signaled);
    WakeObjectLocked(*event);
    return TRUE;
}

}  // namespace

HANDLE InsertHandleLocked(std::shared_ptr<KernelObject> object) {
    HandleTable& table = Handles();
    // Counted up before use, so the first handle is 0x104, clear of null.
    table.next += 4;
    table.objects.emplace(table.next, std::move(object));
    return reinterpret_cast<HANDLE>(table.next);
}

std::shared_ptr<KernelObject> FindHandleLocked(HANDLE handle) {
    const auto& objects = Handles().objects;
    const auto found = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == objects.end() ? nullptr : found->second;
}

}  // namespace win::detail

using win::detail::KernelObject;

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, const wchar_t*) {
    auto lock = win::detail::LockWaits();
    return win::detail::InsertHandleLocked(
        std::make_shared<win::detail::Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) { return win::detail::SetEventState(event, true); }

BOOL ResetEvent(HANDLE event) { return win::detail::SetEventState(event, false); }

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> closed;  // destroyed after the lock is released
    auto lock = win::detail::LockWaits();
    auto& objects = win::detail::Handles().objects;
    const auto found = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == objects.end()) return FALSE;
    closed = std::move(found->second);
    objects.erase(found);
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) return WAIT_FAILED;
    std::vector<std::shared_ptr<KernelObject>> objects;  // outlives the lock: one may be the last owner
    std::vector<const void*> keys;
    auto lock = win::detail::LockWaits();
    for (DWORD i = 0; i < count; ++i) {
        auto object = win::detail::FindHandleLocked(handles[i]);
        if (!object) return WAIT_FAILED;
        keys.push_back(static_cast<const KernelObject*>(object.get()));
        objects.push_back(std::move(object));
    }
    // Worked out once, so wake-ups that satisfy nothing do not lengthen the wait; empty means no
    // limit.
    const auto limit = win::WaitDeadline(milliseconds);
    // The index that satisfies the wait now: the lowest signaled one, or 0 when all are and must be.
    const auto satisfied = [&]() -> std::optional<DWORD> {
        const auto now = win::Now();
        for (DWORD i = 0; i < count; ++i) {
            const bool signaled = objects[i]->Signaled(now);
            if (waitAll && !signaled) return std::nullopt;
            if (!waitAll && signaled) return i;
        }
        return waitAll ? std::optional<DWORD>(0) : std::nullopt;
    };
    for (;;) {
        if (const auto index = satisfied()) {
            const auto now = win::Now();
            if (waitAll) {
                // Nothing is acquired until every object is signaled at once, so a wait for all
                // does not use up an auto-reset event while another object is still missing.
                for (const auto& object : objects) object->Acquired(now);
            } else {
                objects[*index]->Acquired(now);
            }
            return WAIT_OBJECT_0 + *index;
        }
        // Tested after the objects, so an object already signaled wins over an expired time-out.
        if (limit && win::Now() >= *limit) return WAIT_TIMEOUT;
        auto wake = limit;
        // An object may become signaled by time alone, with nobody to wake the waiter. With a
        // time-out in 50 ms and an object due in 20 ms, the sleep ends at 20 ms and the loop tests
        // again.
        for (const auto& object : objects) {
            const auto at = object->SignalTime();
            if (at && (!wake || *at < *wake)) wake = at;
        }
        // The predicate only looks; the acquisition is left to the next pass of the loop.
        win::detail::WaitLocked(lock, [&] { return satisfied().has_value(); }, wake, keys);
    }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

void InitializeCriticalSection(CRITICAL_SECTION*) {}  // the mutex is built with the struct

void EnterCriticalSection(CRITICAL_SECTION* section) { section->mutex.lock(); }

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) { return section->mutex.try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(CRITICAL_SECTION* section) { section->mutex.unlock(); }

void DeleteCriticalSection(CRITICAL_SECTION*) {}
