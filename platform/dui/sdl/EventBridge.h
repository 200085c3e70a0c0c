#pragma once
// Lets the toolkit's message loop, which waits in GetMessage, also wake for the display's input
// without polling: a watcher thread waits for the display connection to become readable and
// posts a message to a hidden window of the UI thread; there SDL reads the connection, the
// watcher is released to watch again, and SDL's events are handled one per message, so a
// modal loop started by one event still gets the next.
//
// Input that SDL has already read off the connection (while the UI thread called into SDL)
// leaves nothing to wake the watcher: after such calls the UI thread calls Nudge().
#include <functional>
#include <thread>

#include <SDL_events.h>

#include "platform/win/Types.h"

namespace sdl {

class EventBridge {
public:
    // Created on the UI thread; `handle` runs there, once per SDL event.
    EventBridge(int displayFd, std::function<void(const SDL_Event&)> handle);
    ~EventBridge();
    EventBridge(const EventBridge&) = delete;
    EventBridge& operator=(const EventBridge&) = delete;

    // Schedules handling when SDL already holds events. UI thread only.
    void Nudge();

private:
    void Watch();
    void HandleOne();

    int displayFd_;
    std::function<void(const SDL_Event&)> handle_;
    HWND wake_ = nullptr;
    int stopFd_ = -1;
    int readFd_ = -1;        // signalled once the UI thread has read the connection
    bool nudged_ = false;    // a nudge message is queued (UI thread only)
    std::thread watcher_;
};

}  // namespace sdl
