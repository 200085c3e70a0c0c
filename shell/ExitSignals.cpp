/*
 * Turns process signals into a window message by way of descriptors: the constructor blocks the
 * signals, opens a signalfd and an eventfd, and starts a thread that polls both. What it reads
 * goes through Deliver, which posts to the target or, with none set, raises a flag that SetTarget
 * acts on later. The mutex guards the target, its callback and that flag. The destructor wakes the
 * thread through the eventfd and joins it before closing either descriptor.
 */
#include "shell/ExitSignals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/win/Messages.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Window.h"

namespace {

sigset_t ExitSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void BlockExitSignals()
{
    const sigset_t set = ExitSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool PostExitCommand(HWND window) { return PostMessage(window, WM_ENDSESSION, TRUE, 0) != FALSE; }

ExitSignals::ExitSignals()
{
    const sigset_t set = ExitSet();
    pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
    // Non-blocking: a signal the poll saw may have gone to a thread that still takes it (in a test
    // process), and the read must not wait for the next one then.
    signalFd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (signalFd_ >= 0 && stopFd_ >= 0)
        thread_ = win::StartThread([this] { Watch(); });
}

ExitSignals::~ExitSignals()
{
    if (thread_ != nullptr) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stopFd_, &one, sizeof(one));
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (signalFd_ >= 0)
        close(signalFd_);
    if (stopFd_ >= 0)
        close(stopFd_);
    // The mask belongs to the calling thread, so the object must be destroyed on the thread that
    // made it.
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void ExitSignals::SetTarget(HWND window, std::function<void()> atSignal)
{
    std::lock_guard lock(mutex_);
    target_ = window;
    atSignal_ = std::move(atSignal);
    // Several early signals share one flag and so give one post.
    if (window == nullptr || !pending_)
        return;
    pending_ = false;
    if (atSignal_)
        atSignal_();
    PostExitCommand(target_);
}

void ExitSignals::Deliver()
{
    std::lock_guard lock(mutex_);
    if (target_ == nullptr) {
        pending_ = true;
        return;
    }
    // Runs with mutex_ held: a callback that called SetTarget or Deliver would deadlock.
    if (atSignal_)
        atSignal_();
    PostExitCommand(target_);
}

void ExitSignals::Watch()
{
    pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    while (poll(fds, 2, -1) >= 0 || errno == EINTR) {
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents == 0)
            continue;
        signalfd_siginfo info;
        bool signalled = false;
        // Empties the queue, so SIGINT and SIGTERM arriving together lead to one Deliver.
        while (read(signalFd_, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info)))
            signalled = true;
        if (signalled)
            Deliver();
    }
}

