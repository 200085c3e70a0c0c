#pragma once
// Wakes the message loop of the thread that made the watch when a descriptor (a bus or display
// connection, a pipe) is ready or a time-out has passed: a watcher thread waits for it and posts
// to a message window of that thread, where `ready` runs. The watcher waits again once `ready`
// has returned, for what Watch asked last, so `ready` never runs for an event it already had.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/win/Types.h"

namespace win {

class FdWatch {
public:
    // Watches for input, without a time-out, from the start.
    FdWatch(int fd, std::function<void()> ready);
    ~FdWatch();
    FdWatch(const FdWatch&) = delete;
    FdWatch& operator=(const FdWatch&) = delete;

    bool IsRunning() const { return watcher_.joinable(); }
    // poll() events to wait for (0: none, the descriptor is left alone) and a time-out in
    // milliseconds (-1: none). Owning thread only.
    void Watch(short events, int timeoutMs);
    // Runs `ready` from the message loop soon, for input the owner has already read off the
    // descriptor itself. Owning thread only.
    void Kick();

private:
    void Run();
    void Ready();

    int fd_;
    std::function<void()> ready_;
    HWND wake_ = nullptr;
    int stopFd_ = -1;
    int rearmFd_ = -1;
    std::mutex mutex_;
    short events_;
    int timeoutMs_ = -1;
    bool kicked_ = false;  // owning thread only
    std::thread watcher_;
};

}  // namespace win
