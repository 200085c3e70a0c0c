#pragma once
// Events, waits and critical sections with the platform's semantics; time-outs run on the
// installed clock, with the tick's rounding (Tick.h).
#include <mutex>

#include "platform/win/Types.h"

// Names are not supported (events are never shared between processes): pass nullptr.
HANDLE CreateEvent(void* attributes, BOOL manualReset, BOOL initialState, const wchar_t* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Any handle of this layer (event, thread, waitable timer) or of a layer that puts its objects in
// the handle table. A thread still waiting on the object keeps it alive; the object is destroyed
// without the wait lock held.
BOOL CloseHandle(HANDLE handle);

// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for a handle that is not open.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// At most MAXIMUM_WAIT_OBJECTS handles. Without waitAll, the lowest signaled index wins.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Re-entrant: the owning thread may enter again, and leaves as often as it entered.
struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

// MFC's critical-section class (re-entrant like the section above).
class CCriticalSection {
public:
    BOOL Lock() {
        mutex_.lock();
        return TRUE;
    }
    BOOL Unlock() {
        mutex_.unlock();
        return TRUE;
    }

private:
    std::recursive_mutex mutex_;
};
