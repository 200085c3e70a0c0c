/*
 * Couples a thread that blocks in poll with a message window of the owning thread. The watcher
 * posts a message for a ready descriptor or a time-out, then holds still until Ready or Watch
 * signals the rearm eventfd; a second eventfd ends it. The wanted events and the time-out are
 * shared under the mutex.
 */
#include "platform/win/FdWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/win/Window.h"

namespace win {
namespace {

constexpr UINT kReady = WM_APP + 1;
constexpr UINT kKicked = WM_APP + 2;

void Signal(int fd) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(fd, &one, sizeof one);
}

// Resets the counter to zero, so several signals sent before it count as one.
void Consume(int fd) {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t got = ::read(fd, &count, sizeof count);
}

// The number of ready descriptors; 0 on a time-out, -1 when the wait itself fails.
int WaitFor(pollfd* fds, nfds_t count, int timeoutMs) {
    int result;
    do {
        result = ::poll(fds, count, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

FdWatch::FdWatch(int fd, std::function<void()> ready)
    : fd_(fd),
      ready_(std::move(ready)),
      stopFd_(::eventfd(0, EFD_CLOEXEC)),
      rearmFd_(::eventfd(0, EFD_CLOEXEC)),
      events_(POLLIN) {
    wake_ = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == kReady) {
            Ready();
        } else if (message == kKicked) {
            // Cleared before the callback, so a Kick made inside it posts a new message.
            kicked_ = false;
            Ready();
        }
        return 0;
    });
    if (wake_ && fd_ >= 0 && stopFd_ >= 0 && rearmFd_ >= 0) watcher_ = std::thread([this] { Run(); });
}

// The thread is joined first because it still uses the window and the descriptors freed below.
FdWatch::~FdWatch() {
    if (stopFd_ >= 0) Signal(stopFd_);
    if (watcher_.joinable()) watcher_.join();
    if (wake_) DestroyWindow(wake_);
    for (int fd : {stopFd_, rearmFd_}) {
        if (fd >= 0) ::close(fd);
    }
}

void FdWatch::Watch(short events, int timeoutMs) {
    {
        std::lock_guard lock(mutex_);
        events_ = events;
        timeoutMs_ = timeoutMs;
    }
    // Wakes a watcher already in poll with the old values.
    Signal(rearmFd_);
}

void FdWatch::Kick() {
    if (!kicked_ && PostMessage(wake_, kKicked, 0, 0)) kicked_ = true;
}

void FdWatch::Ready() {
    ready_();
    Signal(rearmFd_);
}

void FdWatch::Run() {
    while (true) {
        short events;
        int timeoutMs;
        {
            std::lock_guard lock(mutex_);
            events = events_;
            timeoutMs = timeoutMs_;
        }
        // A negative descriptor is left out of the wait.
        pollfd fds[3] = {{stopFd_, POLLIN, 0}, {rearmFd_, POLLIN, 0}, {events ? fd_ : -1, events, 0}};
        // A time-out leaves all revents at 0 and falls through to the post, so it runs the
        // callback too.
        const int result = WaitFor(fds, 3, timeoutMs);
        if (result < 0 || fds[0].revents) return;
        if (fds[1].revents) {
            Consume(rearmFd_);
            continue;
        }
        PostMessage(wake_, kReady, 0, 0);
        // Until the owner has handled it: the descriptor stays ready until then.
        pollfd rearm[2] = {{stopFd_, POLLIN, 0}, {rearmFd_, POLLIN, 0}};
        // Without this second wait, a descriptor not yet read would make poll return at once and
        // flood the queue.
        if (WaitFor(rearm, 2, -1) < 0 || rearm[0].revents) return;
        Consume(rearmFd_);
    }
}

}  // namespace win
