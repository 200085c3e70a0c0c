#pragma once
// Registration of a wireless device kind: its cable and its receiver are two plug points of one
// firmware, made when the first of them is plugged and kept while either is plugged; it keeps its
// memory in the folder given, under the cable's name.
#include <memory>
#include <string>

#include "platform/hid/VirtualBus.h"
#include "sim/DeviceFirmware.h"
#include "sim/PlugControl.h"

namespace sim {

template <class Firmware>
void RegisterWirelessModel(hid::VirtualBus& bus, const std::string& cableName, const std::string& receiverName,
                           const std::string& memoryFolder) {
    auto firmware = std::make_shared<std::weak_ptr<Firmware>>();
    auto plug = [firmware, cableName, receiverName, memoryFolder](hid::VirtualBus& target, Link link) {
        std::shared_ptr<Firmware> device = firmware->lock();
        if (!device) {
            device = std::make_shared<Firmware>(target);
            device->KeepMemoryIn(memoryFolder, cableName);
            *firmware = device;
            RememberFirmware(cableName, device, Link::Cable);
            RememberFirmware(receiverName, device, Link::Receiver);
        }
        device->Plug(link);
    };
    bus.RegisterModel(cableName, [plug](hid::VirtualBus& target) { plug(target, Link::Cable); });
    bus.RegisterModel(receiverName, [plug](hid::VirtualBus& target) { plug(target, Link::Receiver); });
}

}  // namespace sim
