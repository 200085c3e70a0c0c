#pragma once
// A connection to one of the desktop's D-Bus buses (sd-bus), handled on the thread that opened it:
// its messages are dispatched from that thread's message loop, so the callbacks of the objects
// and signal matches on it run beside the windows they talk to, never on another thread.
#include <memory>
#include <string>

#include "platform/win/FdWatch.h"

struct sd_bus;

namespace win {

class DesktopBus {
public:
    enum class Which {
        User,    // the session's bus (DBUS_SESSION_BUS_ADDRESS): tray, portal
        System,  // the machine's bus (DBUS_SYSTEM_BUS_ADDRESS): logind
    };

    explicit DesktopBus(Which which);
    ~DesktopBus();
    DesktopBus(const DesktopBus&) = delete;
    DesktopBus& operator=(const DesktopBus&) = delete;

    // False when the bus could not be reached (the reason in Error()) or went away.
    bool IsOpen() const { return bus_ != nullptr && !broken_; }
    const std::string& Error() const { return error_; }
    sd_bus* Bus() const { return bus_; }
    // After sending outside the bus's own callbacks: what was queued goes out and what was read
    // meanwhile is dispatched.
    void Flush();

private:
    void Process();

    sd_bus* bus_ = nullptr;
    bool broken_ = false;
    std::string error_;
    std::unique_ptr<FdWatch> watch_;
};

}  // namespace win
