#pragma once
// Waitable timers on the installed clock, waited on like events.
#include "platform/win/Types.h"

using PTIMERAPCROUTINE = void (*)(LPVOID argument, DWORD timerLowValue, DWORD timerHighValue);

// A manual-reset timer stays signaled once due until it is set again; an auto-reset one
// (synchronization timer) releases one wait per expiry. Names are not supported: pass nullptr.
HANDLE CreateWaitableTimer(void* attributes, BOOL manualReset, const wchar_t* name);
// Only relative due times (negative, in 100 ns units) are supported; a positive, absolute one
// gives FALSE. A period (ms) re-arms the timer after each expiry; expiries missed meanwhile collapse
// into one. Completion routines are not supported: pass nullptr.
BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, LONG periodMilliseconds,
                      PTIMERAPCROUTINE completion, LPVOID argument, BOOL resume);
// Stops the timer; a signaled timer stays signaled.
BOOL CancelWaitableTimer(HANDLE timer);
