#include "platform/win/DesktopBus.h"

#include <poll.h>
#include <systemd/sd-bus.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace win {
namespace {

uint64_t MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

// sd-bus gives an absolute CLOCK_MONOTONIC deadline; poll() wants milliseconds from now.
int TimeoutFromNow(uint64_t deadline) {
    if (deadline == std::numeric_limits<uint64_t>::max()) return -1;
    const uint64_t now = MonotonicMicroseconds();
    if (deadline <= now) return 0;
    const uint64_t ms = (deadline - now + 999) / 1000;
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

}  // namespace

DesktopBus::DesktopBus(Which which) {
    const int result = which == Which::User ? sd_bus_open_user(&bus_) : sd_bus_open_system(&bus_);
    if (result < 0) {
        bus_ = nullptr;
        error_ = std::string(which == Which::User ? "the session bus" : "the system bus") + ": " + std::strerror(-result);
        return;
    }
    // A desktop service that does not answer must not hold up what waits for it.
    sd_bus_set_method_call_timeout(bus_, 5 * 1000000u);
    watch_ = std::make_unique<FdWatch>(sd_bus_get_fd(bus_), [this] { Process(); });
    if (!watch_->IsRunning()) {
        error_ = "no watcher for the bus";
        broken_ = true;
        return;
    }
    Flush();
}

DesktopBus::~DesktopBus() {
    watch_.reset();
    if (bus_) sd_bus_flush_close_unref(bus_);
}

void DesktopBus::Flush() {
    if (watch_ && !broken_) watch_->Kick();
}

void DesktopBus::Process() {
    if (broken_) return;
    int result;
    do {
        result = sd_bus_process(bus_, nullptr);
    } while (result > 0);
    // Asked again from a message loop that runs inside one of the bus's own callbacks: the
    // round that is already running goes on once that callback returns.
    if (result == -EBUSY) return;
    if (result < 0) {
        // The bus went away (the session ends, the daemon restarts): nothing more comes from it.
        broken_ = true;
        error_ = std::string("the bus connection ended: ") + std::strerror(-result);
        std::fprintf(stderr, "KARVO Sela V2: %s\n", error_.c_str());
        watch_->Watch(0, -1);
        return;
    }
    const int events = sd_bus_get_events(bus_);
    uint64_t deadline = std::numeric_limits<uint64_t>::max();
    if (sd_bus_get_timeout(bus_, &deadline) < 0) deadline = std::numeric_limits<uint64_t>::max();
    watch_->Watch(static_cast<short>(events > 0 ? events : POLLIN), TimeoutFromNow(deadline));
}

}  // namespace win
