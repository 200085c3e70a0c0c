#pragma once
// Threads with waitable handles: WaitForSingleObject(thread, ms) is the join with a time-out.
#include <cstddef>
#include <functional>

#include "platform/win/Types.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

// The thread runs at once; CREATE_SUSPENDED is not supported (nullptr). When the routine returns,
// the thread's message queue closes (sends to its windows return 0) and the handle is signaled.
HANDLE CreateThread(void* attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, DWORD* threadId);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetCurrentThreadId();

namespace win {

// CreateThread for a callable; the exit code is 0.
HANDLE StartThread(std::function<void()> body);

// The calling thread's name as `top -H` and /proc show it; cut to the system's 15 characters.
void NameCurrentThread(const char* name);

}  // namespace win
