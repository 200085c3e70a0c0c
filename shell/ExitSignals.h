#pragma once
// SIGINT and SIGTERM end the session: a thread waits for them, tells the workers to stop at once
// and posts the session's end to the main window, so pop-ups close, the window closes and every
// worker is joined, with no question asked. Made before any other thread, so that every thread
// leaves the two signals to it.
#include <atomic>
#include <functional>
#include <mutex>

#include "platform/win/Types.h"

// Posts the session's end (WM_ENDSESSION) to the main window; false when it could not be posted.
bool PostExitCommand(HWND window);

class ExitSignals {
public:
    ExitSignals();
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // The window the session's end goes to, and what the signal's thread runs first (it must be
    // safe on any thread); null: a signal is remembered until a window is set.
    void SetTarget(HWND window, std::function<void()> atSignal = {});

private:
    void Watch();
    void Deliver();

    int signalFd_ = -1;
    int stopFd_ = -1;
    std::mutex mutex_;
    HWND target_ = nullptr;
    std::function<void()> atSignal_;
    bool pending_ = false;
    HANDLE thread_ = nullptr;
};
