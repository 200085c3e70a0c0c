/*
 * Starts detached threads behind handles that can be waited on and closed. Start puts a
 * ThreadObject in the handle table and the new thread shares it, so closing the handle early
 * neither ends the thread nor destroys the object under it. When the body returns, the thread
 * records its exit code, marks the object finished and wakes the waiters under the wait lock.
 */
#include "platform/win/Thread.h"

#include <atomic>
#include <memory>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>

#include "platform/win/KernelObject.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Sync.h"
#include "platform/win/WaitLock.h"

namespace {

// Starts at 1 because 0 in thisThreadId means no id has been given yet.
std::atomic<DWORD> nextThreadId{1};
thread_local DWORD thisThreadId = 0;

class ThreadObject final : public win::detail::KernelObject {
public:
    bool Signaled(std::chrono::nanoseconds) const override { return finished; }

    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
};

HANDLE Start(std::function<DWORD()> body, DWORD* threadId) {
    const DWORD id = nextThreadId.fetch_add(1);
    auto object = std::make_shared<ThreadObject>();
    HANDLE handle;
    {
        auto lock = win::detail::LockWaits();
        handle = win::detail::InsertHandleLocked(object);
    }
    // Counted before the thread exists; the catch below takes the count back if no thread could be
    // made.
    win::detail::CountStartingThread();
    try {
        std::thread([object, id, body = std::move(body)] {
            thisThreadId = id;
            win::detail::AdoptCountedThread();
            const DWORD code = body();
            win::detail::CloseThreadQueue();
            auto lock = win::detail::LockWaits();
            object->exitCode = code;
            // Set under the same lock as the exit code, so whoever sees the thread finished also
            // reads its final code.
            object->finished = true;
            win::detail::UncountThreadLocked();
            win::detail::WakeObjectLocked(*object);
        }).detach();
    } catch (const std::system_error&) {
        auto lock = win::detail::LockWaits();
        win::detail::UncountStartingThreadLocked();
        // CloseHandle takes the wait lock itself.
        lock.unlock();
        CloseHandle(handle);
        return nullptr;
    }
    if (threadId) *threadId = id;
    return handle;
}

}  // namespace

HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId) {
    if (!start || (flags & CREATE_SUSPENDED)) return nullptr;
    return Start([start, parameter] { return start(parameter); }, threadId);
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    auto lock = win::detail::LockWaits();
    const auto object = win::detail::FindHandleAsLocked<ThreadObject>(thread);
    if (!object || !exitCode) return FALSE;
    *exitCode = object->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId() {
    // A thread not begun by Start gets its id when it first asks.
    if (thisThreadId == 0) thisThreadId = nextThreadId.fetch_add(1);
    return thisThreadId;
}

namespace win {

HANDLE StartThread(std::function<void()> body) {
    return Start(
        [body = std::move(body)] {
            body();
            return DWORD{0};
        },
        nullptr);
}

void NameCurrentThread(const char* name) {
    // Linux allows 16 bytes with the terminator and refuses a longer name outright, so it is cut.
    constexpr std::size_t kLongestName = 15;
    pthread_setname_np(pthread_self(), std::string(name).substr(0, kLongestName).c_str());
}

}  // namespace win
