#include "platform/dui/sdl/EventBridge.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/win/Window.h"

namespace sdl {
namespace {

constexpr UINT kDisplayReadable = WM_APP + 1;
constexpr UINT kEventsQueued = WM_APP + 2;

void Signal(int fd) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(fd, &one, sizeof one);
}

void Consume(int fd) {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t read = ::read(fd, &count, sizeof count);
}

// Waits for any of the descriptors; false when the wait itself fails.
bool WaitFor(pollfd* fds, nfds_t count) {
    int result;
    do {
        result = ::poll(fds, count, -1);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

}  // namespace

EventBridge::EventBridge(int displayFd, std::function<void(const SDL_Event&)> handle)
    : displayFd_(displayFd),
      handle_(std::move(handle)),
      stopFd_(::eventfd(0, EFD_CLOEXEC)),
      readFd_(::eventfd(0, EFD_CLOEXEC)) {
    wake_ = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == kDisplayReadable) {
            SDL_PumpEvents();
            Signal(readFd_);
            HandleOne();
        } else if (message == kEventsQueued) {
            nudged_ = false;
            HandleOne();
        }
        return 0;
    });
    if (wake_ && displayFd_ >= 0 && stopFd_ >= 0 && readFd_ >= 0) watcher_ = std::thread([this] { Watch(); });
}

EventBridge::~EventBridge() {
    if (stopFd_ >= 0) Signal(stopFd_);
    if (watcher_.joinable()) watcher_.join();
    if (wake_) DestroyWindow(wake_);
    for (int fd : {stopFd_, readFd_}) {
        if (fd >= 0) ::close(fd);
    }
}

void EventBridge::Watch() {
    while (true) {
        pollfd display[2] = {{stopFd_, POLLIN, 0}, {displayFd_, POLLIN, 0}};
        if (!WaitFor(display, 2) || display[0].revents) return;
        if (display[1].revents & (POLLERR | POLLHUP | POLLNVAL)) return;  // the display is gone
        PostMessage(wake_, kDisplayReadable, 0, 0);
        pollfd read[2] = {{stopFd_, POLLIN, 0}, {readFd_, POLLIN, 0}};
        if (!WaitFor(read, 2) || read[0].revents) return;
        Consume(readFd_);
    }
}

void EventBridge::HandleOne() {
    // Not SDL_PollEvent: it ends a round at a marker of its own and reports no event while
    // events read after the marker are still queued, with nothing left to wake the watcher.
    SDL_PumpEvents();
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) return;
    // The rest is queued first: handling this event may run a nested message loop.
    Nudge();
    handle_(event);
}

void EventBridge::Nudge() {
    if (nudged_) return;
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && PostMessage(wake_, kEventsQueued, 0, 0)) nudged_ = true;
}

}  // namespace sdl
