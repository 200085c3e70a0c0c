#pragma once
// The mouse's firmware model, on its cable and through its receiver: its information block (model
// and sensor id, DPI step, highest DPI code, lowest DPI), the factory key table, one 71-byte profile
// record per on-device profile every 128 bytes, macro and shoot images, power status, and the
// consumer-control codes it reports (settings changed, click, profile and DPI-stage switches).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid/VirtualBus.h"
#include "sim/DeviceFirmware.h"

namespace sim {

class MouseFirmware : public DeviceFirmware {
public:
    static constexpr uint16_t kVendorId = 0x320F;
    static constexpr uint16_t kCableProductId = 0x50EF;
    static constexpr uint16_t kReceiverProductId = 0x221D;
    // Key positions of the key table (information block byte 5).
    static constexpr int kPositions = 16;
    static constexpr int kMacroPages = 8;
    // The sensor whose DPI codes above 48 step by 200.
    static constexpr uint16_t kSensorId = 0x3325;
    static constexpr uint8_t kDpiStep = 100;
    static constexpr uint16_t kHighestDpiCode = 128;
    static constexpr uint16_t kLowestDpi = 100;
    static constexpr int kRecordSize = 71;
    static constexpr int kRecordStride = 128;
    static constexpr int kProfiles = 4;

    explicit MouseFirmware(hid::VirtualBus& bus = hid::TheVirtualBus());

    // Typed views of the memory.
    std::vector<uint8_t> InfoBlock() const { return Memory(Region::InfoBlock, 0, 34); }
    std::vector<uint8_t> ProfileRecord(int index) const {
        return Memory(Region::ProfileMemory, static_cast<size_t>(kRecordStride * index), kRecordSize);
    }
    // The current profile selector: the byte at profile memory offset 0.
    int CurrentProfile() const { return Memory(Region::ProfileMemory, 0, 1)[0]; }
    std::vector<uint8_t> KeyTable() const { return Memory(Region::KeyTable, 0, 3 * kPositions); }
    std::vector<uint8_t> MacroImage(size_t length) const { return Memory(Region::MacroImage, 0, length); }
    std::vector<uint8_t> ShootImage(size_t length) const { return Memory(Region::ShootImage, 0, length); }
    // Replaces the sensor fields of the information block.
    void SetSensor(uint16_t sensorId, uint8_t step, uint16_t highestCode, uint16_t lowestDpi);

    // What the mouse reports on its consumer-control collection.
    bool SendSettingsChanged() { return SendConsumerCode(0x401); }
    bool SendDeviceReset() { return SendConsumerCode(0x402); }
    bool SendClick() { return SendConsumerCode(0x403); }
    // The user chose on-device profile `profile` (0-15) with the profile button: code 0x10xx;
    // with a DPI stage (0-15), code 0x11xx.
    bool SendProfileSwitch(int profile);
    bool SendProfileSwitch(int profile, int stage);
};

// Registers "mouse" (the cable) and "mouse-receiver" (the receiver) with the bus; both plug
// points belong to one mouse firmware, which keeps its memory in the folder given
// (DeviceFirmware::KeepMemoryIn).
void RegisterMouseModel(hid::VirtualBus& bus, const std::string& memoryFolder = {});

}  // namespace sim
