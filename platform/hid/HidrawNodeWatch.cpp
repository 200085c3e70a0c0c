/*
 * Watches one folder through inotify and passes changes of its hidraw nodes on to
 * NotifyInterfaceChange. The thread starts only when both descriptors and the watch are in place;
 * otherwise Watching stays false. The destructor wakes the thread through the eventfd and joins it
 * before closing what it polls.
 */
#include "platform/hid/HidrawNodeWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/hid/Backend.h"

namespace hid {
namespace {

constexpr uint32_t kNodeEvents = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;

bool IsHidrawNode(const inotify_event& event) {
    return event.len > 0 && std::strncmp(event.name, "hidraw", 6) == 0;
}

}  // namespace

HidrawNodeWatch::HidrawNodeWatch(const std::string& folder)
    : inotify_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), stop_(::eventfd(0, EFD_CLOEXEC)) {
    if (inotify_ < 0 || stop_ < 0 || ::inotify_add_watch(inotify_, folder.c_str(), kNodeEvents) < 0) return;
    // Set before the thread starts, because Run loops on it and would otherwise end at once.
    watching_ = true;
    thread_ = std::thread([this] { Run(); });
}

HidrawNodeWatch::~HidrawNodeWatch() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
        thread_.join();
    }
    for (int fd : {inotify_, stop_}) {
        if (fd >= 0) ::close(fd);
    }
}

void HidrawNodeWatch::Run() {
    alignas(inotify_event) char buffer[4096];
    while (watching_) {
        pollfd fds[2] = {{stop_, POLLIN, 0}, {inotify_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) return;
        const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
        if (length <= 0) continue;
        bool changed = false;
        for (ssize_t at = 0; at < length;) {
            const auto& event = *reinterpret_cast<const inotify_event*>(buffer + at);
            // A lost event may have been a node's; a folder gone has nothing left to tell.
            changed = changed || IsHidrawNode(event) || (event.mask & (IN_Q_OVERFLOW | IN_IGNORED)) != 0;
            if ((event.mask & IN_IGNORED) != 0) watching_ = false;
            // Records vary in length: a fixed header, then len bytes of padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
        // One notification covers the whole batch read, however many nodes changed.
        if (changed) NotifyInterfaceChange();
    }
    // Reached when polling fails or the folder is gone, not on a stop. The flag falls before the
    // last notification, so those it wakes already see that nothing is watched.
    watching_ = false;
    NotifyInterfaceChange();
}

}  // namespace hid
