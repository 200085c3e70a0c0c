#pragma once
// Registration of a device kind that plugs by cable only: each plug makes its firmware anew, which
// keeps its memory in the folder given, under the device's name; `plugged` runs after the plug.
#include <functional>
#include <memory>
#include <string>

#include "platform/hid/VirtualBus.h"
#include "sim/DeviceFirmware.h"
#include "sim/PlugControl.h"

namespace sim {

template <class Firmware>
void RegisterCableModel(hid::VirtualBus& bus, const std::string& name, const std::string& memoryFolder,
                        std::function<void()> plugged = {}) {
    bus.RegisterModel(name, [name, memoryFolder, plugged](hid::VirtualBus& target) {
        auto firmware = std::make_shared<Firmware>(target);
        firmware->KeepMemoryIn(memoryFolder, name);
        firmware->Plug(Link::Cable);
        RememberFirmware(name, firmware, Link::Cable);
        if (plugged) plugged();
    });
}

}  // namespace sim
