#pragma once
// The message loop of a test on a real display, run until a condition holds.
#include <chrono>
#include <functional>

#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/HangDeadline.h"

namespace sdltest {

// Handles messages until done() holds. The X server is another process and a loaded machine
// may take long to answer (a program's start with its devices, under a full load of the
// machine's cores, takes over 30 s): the deadline is one only a hang reaches, and a timer wakes
// the loop to look again.
inline bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
    HWND ticker = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    SetTimer(ticker, 1, 20, nullptr);
    bool met = done();
    MSG msg;
    while (!met && std::chrono::steady_clock::now() < deadline && GetMessage(&msg, nullptr, 0, 0) > 0) {
        DispatchMessage(&msg);
        met = done();
    }
    DestroyWindow(ticker);
    return met;
}

}  // namespace sdltest
