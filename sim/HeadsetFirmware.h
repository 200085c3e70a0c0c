#pragma once
// The headset's firmware model: one consumer-control collection on interface 3 that carries the
// command protocol (report 4), the sync code (report 3) and the LED output reports (report
// 0xFF, 17 bytes, twelve per frame), which it records; its 21-byte light record and power status.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid/VirtualBus.h"
#include "sim/DeviceFirmware.h"

namespace sim {

class HeadsetFirmware : public DeviceFirmware {
public:
    static constexpr uint16_t kVendorId = 0x0C76;
    static constexpr uint16_t kProductId = 0x1630;
    static constexpr uint8_t kInterface = 3;
    static constexpr uint8_t kLedReportId = 0xFF;
    static constexpr size_t kLedReportSize = 17;
    static constexpr size_t kRecordSize = 21;

    explicit HeadsetFirmware(hid::VirtualBus& bus = hid::TheVirtualBus());

    // The light record of an on-device profile as written (command 0x06 at index × 64).
    std::vector<uint8_t> LightRecord(int index) const { return Memory(Region::ProfileMemory, 64 * index, kRecordSize); }
    // The LED output reports received so far, in order.
    std::vector<std::vector<uint8_t>> LedReports() const;

    bool SendSettingsChanged() { return SendConsumerCode(0x401); }
};

// Registers "headset" with the bus; the headset keeps its memory in the folder given
// (DeviceFirmware::KeepMemoryIn).
void RegisterHeadsetModel(hid::VirtualBus& bus, const std::string& memoryFolder = {});

}  // namespace sim
