#pragma once
// The mouse pad's firmware model: the vendor interface of the keyboards and mice, its 21-byte
// light record per on-device profile, the light frames it is sent, the charging pad's power
// status, and the sync code it reports when its light is changed on the pad.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid/VirtualBus.h"
#include "sim/DeviceFirmware.h"

namespace sim {

class MousePadFirmware : public DeviceFirmware {
public:
    static constexpr uint16_t kVendorId = 0x320F;
    static constexpr uint16_t kProductId = 0x1004;
    static constexpr int kLeds = 15;
    static constexpr size_t kRecordSize = 21;

    explicit MousePadFirmware(hid::VirtualBus& bus = hid::TheVirtualBus());

    std::vector<uint8_t> InfoBlock() const { return Memory(Region::InfoBlock, 0, 34); }
    // The light record of an on-device profile as written (command 0x06 at index × 64).
    std::vector<uint8_t> LightRecord(int index) const { return Memory(Region::ProfileMemory, 64 * index, kRecordSize); }
    std::vector<uint8_t> LightFrame() const { return Memory(Region::LightFrame, 0, 3 * kLeds); }
    // The pad's own light changed (its button): the record of the current profile becomes `record`.
    bool ChangeLightOnPad(const std::vector<uint8_t>& record);
    // The charging pad's report: level in percent, charging or not.
    void SetPower(uint8_t level, bool charging);
};

// Registers "mousepad" with the bus; the pad keeps its memory in the folder given
// (DeviceFirmware::KeepMemoryIn).
void RegisterMousePadModel(hid::VirtualBus& bus, const std::string& memoryFolder = {});

}  // namespace sim
