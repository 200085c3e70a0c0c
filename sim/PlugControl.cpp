/*
 * Keeps a process-wide table from device name to the firmware last remembered there, and turns a
 * pair of message parameters into a plug, an unplug or a fault on that firmware. The device index
 * is checked and turned into a name, and the table gives the firmware and the link to act on. The
 * table's mutex is held only while an entry is read or written, so bus and firmware calls run
 * without it and a model plugged by a command can call RememberFirmware itself.
 */
#include "sim/PlugControl.h"

#include <chrono>
#include <map>
#include <mutex>
#include <utility>

#include "platform/hid/VirtualBus.h"
#include "platform/win/MessagePort.h"
#include "sim/PlugCommand.h"

namespace sim {
namespace {

// RunPlugCommand bounds the action by the size of this table before it casts to FaultKind, so the
// two have to stay the same length.
static_assert(kPlugFaultNames.size() == static_cast<std::size_t>(FaultKind::UnplugMidway) + 1);

// Longer than a cable exchange waits for its reply.
constexpr std::chrono::milliseconds kFaultDelay{1500};

struct Remembered {
    std::weak_ptr<DeviceFirmware> firmware;
    Link link = Link::Cable;
};

struct Rack {
    std::mutex mutex;
    std::map<std::string, Remembered> byName;
};

Rack& TheRack()
{
    // Never deleted, so the table can still be used while other static objects are destroyed.
    static auto* rack = new Rack;
    return *rack;
}

std::pair<std::shared_ptr<DeviceFirmware>, Link> Lookup(const std::string& name)
{
    Rack& rack = TheRack();
    std::lock_guard lock(rack.mutex);
    const auto found = rack.byName.find(name);
    if (found == rack.byName.end())
        return {nullptr, Link::Cable};
    // Firmware that has died gives null here, like an unknown name; live firmware is held by the
    // returned pointer after the mutex is released.
    return {found->second.firmware.lock(), found->second.link};
}

}  // namespace

void RememberFirmware(const std::string& name, const std::shared_ptr<DeviceFirmware>& firmware, Link link)
{
    Rack& rack = TheRack();
    std::lock_guard lock(rack.mutex);
    rack.byName[name] = Remembered{firmware, link};
}

std::shared_ptr<DeviceFirmware> FirmwareNamed(const std::string& name) { return Lookup(name).first; }

bool RunPlugCommand(WPARAM action, LPARAM device)
{
    if (device < 0 || static_cast<std::size_t>(device) >= kPlugDeviceNames.size())
        return false;
    const std::string name(kPlugDeviceNames[static_cast<std::size_t>(device)]);
    const auto [firmware, link] = Lookup(name);
    if (action == kPlugActionPlug) {
        // A firmware still alive keeps what it was sent; otherwise the model makes a new one.
        if (firmware)
            return firmware->Plug(link);
        return hid::TheVirtualBus().PlugModels({name}, nullptr);
    }
    // Unlike a plug, the other actions need firmware that is still alive.
    if (action > kPlugActionFirstFault + kPlugFaultNames.size() - 1 || !firmware)
        return false;
    if (action == kPlugActionUnplug) {
        firmware->Unplug(link);
    } else if (action == kPlugActionClearFaults) {
        firmware->ClearFaults();
    } else {
        FaultPlan plan;
        plan.kind = static_cast<FaultKind>(action - kPlugActionFirstFault);
        plan.times = -1;
        plan.delay = kFaultDelay;
        firmware->InjectFault(plan);
    }
    return true;
}

bool AcceptPlugCommands()
{
    // The command's result is dropped here, so the handler reports no failure.
    return win::HandleCrossProcess(kPlugControlMessage, [](WPARAM action, LPARAM device) { RunPlugCommand(action, device); });
}

}  // namespace sim
