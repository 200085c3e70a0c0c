#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal closing) end the session: a thread waits for them, tells
// the workers to stop at once and posts the session's end to the main window, so pop-ups close, the
// window closes and every worker is joined, with no question asked. A thread that leaves one of them
// unblocked would take it (or a library's handler would, on that thread) before the watch reads it:
// main blocks them before any thread starts, so every thread inherits the mask.
#include <signal.h>

#include <atomic>
#include <functional>
#include <mutex>

#include "platform/win/Types.h"

// Blocks the exit signals on the calling thread; the threads it starts later inherit the mask. A
// signal that comes before the watch exists waits, pending, until the watch reads it.
void BlockExitSignals();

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
    // Ends the session as a signal does, from any thread (the display going away).
    void Deliver();

private:
    void Watch();

    int signalFd_ = -1;
    int stopFd_ = -1;
    std::mutex mutex_;
    HWND target_ = nullptr;
    std::function<void()> atSignal_;
    bool pending_ = false;
    HANDLE thread_ = nullptr;
    sigset_t previousMask_;
};
