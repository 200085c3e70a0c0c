/*
 * Turns logind's PrepareForSleep signal into WM_POWERBROADCAST for one window and holds a
 * descriptor that delays the sleep meanwhile. The constructor subscribes first and then asks for
 * the delay lock, whose descriptor arrives later in OnInhibit. Before a sleep the window is told
 * and the descriptor closed; after it a new one is requested.
 */
#include "platform/win/LogindSleep.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>

#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace win {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

}  // namespace

struct LogindCallbacks {
    static int OnPrepareForSleep(sd_bus_message* message, void* self, sd_bus_error*) {
        auto& watch = *static_cast<LogindSleepWatch*>(self);
        int sleeping = 0;
        if (sd_bus_message_read(message, "b", &sleeping) < 0) return 0;
        ::SendMessage(watch.target_, WM_POWERBROADCAST, sleeping ? PBT_APMSUSPEND : PBT_APMRESUMEAUTOMATIC, 0);
        // SendMessage returns once the window has handled the message, so the lock is given up
        // only after the suspend work is done.
        if (sleeping)
            watch.ReleaseDelayLock();
        else
            watch.TakeDelayLock();
        return 0;
    }

    static int OnInhibit(sd_bus_message* reply, void* self, sd_bus_error*) {
        auto& watch = *static_cast<LogindSleepWatch*>(self);
        // The unref returns null, which marks the request as finished and lets TakeDelayLock ask
        // again after the next resume.
        watch.inhibit_ = sd_bus_slot_unref(watch.inhibit_);
        if (sd_bus_message_is_method_error(reply, nullptr)) {
            // No logind on this bus (a container, another init): sleep is still reported, not delayed.
            watch.error_ = std::string("no sleep delay lock: ") + sd_bus_message_get_error(reply)->message;
            return 0;
        }
        int fd = -1;
        // The descriptor that was read belongs to the message and is closed with it, so a
        // close-on-exec duplicate is kept. Numbers from 3 up stay clear of the standard streams.
        if (sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0) watch.lock_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        return 0;
    }
};

LogindSleepWatch::LogindSleepWatch(HWND target) : target_(target), bus_(DesktopBus::Which::System) {
    if (!bus_.IsOpen()) return;
    const int result = sd_bus_match_signal(bus_.Bus(), &match_, kLogind, kLogindPath, kManager, "PrepareForSleep",
                                           &LogindCallbacks::OnPrepareForSleep, this);
    if (result < 0) {
        match_ = nullptr;
        error_ = std::string("no match for logind's sleep signal: ") + std::strerror(-result);
        return;
    }
    TakeDelayLock();
    bus_.Flush();
}

LogindSleepWatch::~LogindSleepWatch() {
    // Both slots go first, so that no callback can reach this object once its destruction is under
    // way.
    sd_bus_slot_unref(inhibit_);
    sd_bus_slot_unref(match_);
    ReleaseDelayLock();
}

void LogindSleepWatch::TakeDelayLock() {
    // One lock or one pending request at a time; a second answer would overwrite the descriptor in
    // lock_ and leave the first open.
    if (lock_ >= 0 || inhibit_) return;
    // Asked without waiting: the answer comes through the message loop like everything else.
    const int result = sd_bus_call_method_async(bus_.Bus(), &inhibit_, kLogind, kLogindPath, kManager, "Inhibit",
                                                &LogindCallbacks::OnInhibit, this, "ssss", "sleep", "KARVO Sela V2",
                                                "Releases the device lights before the machine sleeps", "delay");
    if (result < 0) inhibit_ = nullptr;
}

void LogindSleepWatch::ReleaseDelayLock() {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

}  // namespace win
