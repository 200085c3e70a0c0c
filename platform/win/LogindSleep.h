#pragma once
// The machine's sleep as the window messages of the platform: logind's PrepareForSleep signal
// reaches the window as WM_POWERBROADCAST, PBT_APMSUSPEND before the sleep and
// PBT_APMRESUMEAUTOMATIC after it. Only logind itself (the owner of org.freedesktop.login1) is
// listened to. While the program runs it holds a delay lock, so the machine sleeps only once
// the window has handled the suspend (or logind's delay has run out).
#include <string>

#include "platform/win/DesktopBus.h"
#include "platform/win/Types.h"

struct sd_bus_slot;

namespace win {

class LogindSleepWatch {
public:
    // On the window's thread. Without a system bus it watches nothing (see Error()).
    explicit LogindSleepWatch(HWND target);
    ~LogindSleepWatch();
    LogindSleepWatch(const LogindSleepWatch&) = delete;
    LogindSleepWatch& operator=(const LogindSleepWatch&) = delete;

    bool IsWatching() const { return match_ != nullptr; }
    const std::string& Error() const { return bus_.IsOpen() ? error_ : bus_.Error(); }
    // Whether the delay lock is held now.
    bool HoldsDelayLock() const { return lock_ >= 0; }

private:
    friend struct LogindCallbacks;
    void TakeDelayLock();
    void ReleaseDelayLock();

    HWND target_;
    DesktopBus bus_;
    sd_bus_slot* match_ = nullptr;
    sd_bus_slot* inhibit_ = nullptr;
    int lock_ = -1;
    std::string error_;
};

}  // namespace win
