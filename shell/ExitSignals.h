#pragma once
// SIGINT and SIGTERM end the program as the tray menu's "exit" does: a thread waits for them and
// posts that menu command to the main window, so pop-ups close, the window closes and every
// worker is joined. Made before any other thread, so that every thread leaves the two signals to it.
#include <atomic>

#include "platform/win/Types.h"

// Posts the tray menu's "exit" to the main window; false when it could not be posted.
bool PostExitCommand(HWND window);

class ExitSignals {
public:
    ExitSignals();
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // The window the command goes to; null: a signal is remembered until a window is set.
    void SetTarget(HWND window);

private:
    void Watch();

    int signalFd_ = -1;
    int stopFd_ = -1;
    std::atomic<HWND> target_{nullptr};
    std::atomic<bool> pending_{false};
    HANDLE thread_ = nullptr;
};
