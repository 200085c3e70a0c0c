#pragma once
// A critical section owned by an object, and the guard that holds it for a scope.
#include "platform/win/Sync.h"

class CCriticalLock {
public:
    CCriticalLock() { InitializeCriticalSection(&section_); }
    ~CCriticalLock() { DeleteCriticalSection(&section_); }
    CCriticalLock(const CCriticalLock&) = delete;
    CCriticalLock& operator=(const CCriticalLock&) = delete;

    void Lock() { EnterCriticalSection(&section_); }
    void Unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

class CScopedLock {
public:
    explicit CScopedLock(CCriticalLock& lock) : lock_(lock) { lock_.Lock(); }
    ~CScopedLock() { lock_.Unlock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    CCriticalLock& lock_;
};
