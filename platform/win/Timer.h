#pragma once
// Window timers on the installed clock. A timer fires every interval from when it was armed;
// its WM_TIMER comes through GetMessage/PeekMessage only when no posted message is waiting, and
// periods missed meanwhile collapse into one message, as on the platform.
#include "platform/win/Types.h"

using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR id, DWORD tickCount);

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Arming an id the window already has replaces that timer (new interval, counted from now).
// Intervals are clamped to [USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM]. With a TIMERPROC,
// DispatchMessage calls it instead of the window procedure. Returns 0 for a window that does not
// exist; any thread may arm or kill a window's timer.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC proc);
// Also drops a WM_TIMER of that timer not yet retrieved.
BOOL KillTimer(HWND hwnd, UINT_PTR id);
