#pragma once
// The keyboard's firmware model, on its cable and through its receiver: its information block,
// the factory key table and key positions, profile records (lit out of the box), colour banks,
// macro image, light frames and power status, and the consumer-control codes it reports.
#include <array>
#include <cstdint>
#include <string>
#include <memory>
#include <vector>

#include "platform/hid/VirtualBus.h"
#include "sim/DeviceFirmware.h"

namespace sim {

class KeyboardFirmware : public DeviceFirmware {
public:
    static constexpr uint16_t kVendorId = 0x320F;
    static constexpr uint16_t kCableProductId = 0x505B;
    static constexpr uint16_t kReceiverProductId = 0x0000;
    // Key and LED positions of the keyboard's memory (information block byte 5).
    static constexpr int kPositions = 126;
    // Macro memory in 128-byte pages (information block byte 6).
    static constexpr int kMacroPages = 8;
    // On-device profiles, one 34-byte record every 33 bytes of the profile memory.
    static constexpr int kProfiles = 4;
    static constexpr int kRecordStride = 33;

    explicit KeyboardFirmware(hid::VirtualBus& bus = hid::TheVirtualBus());

    // Typed views of the memory.
    std::vector<uint8_t> InfoBlock() const { return Memory(Region::InfoBlock, 0, 34); }
    std::vector<uint8_t> ProfileRecord(int index) const {
        return Memory(Region::ProfileMemory, static_cast<size_t>(kRecordStride * index), 34);
    }
    std::vector<uint8_t> KeyTable() const { return Memory(Region::KeyTable, 0, 3 * kPositions); }
    std::vector<uint8_t> FnKeyTable() const { return Memory(Region::KeyTableB, 0, 3 * kPositions); }
    std::vector<uint8_t> ColorBank(int bank) const { return Memory(Region::KeyColors, 512 * bank, 3 * kPositions); }
    std::vector<uint8_t> LightFrame() const { return Memory(Region::LightFrame, 0, 3 * kPositions); }
    // Frames streamed so far (each frame starts at offset 0).
    int LightFrameCount() const;

    // What the keyboard reports on its consumer-control collection.
    bool SendSettingsChanged() { return SendConsumerCode(0x401); }
    bool SendDeviceReset() { return SendConsumerCode(0x402); }
    bool SendKeyEvent(int position, bool pressed);
    // The user chose on-device profile `profile` (0-15); with a second index, code 0x11xx.
    bool SendProfileSwitch(int profile);
    bool SendProfileSwitch(int profile, int second);

protected:
    void ExecuteLocked(Link link, const Packet& request, Packet& reply) override;

private:
    int lightFrames_ = 0;
};

// Registers "keyboard" (the cable) and "keyboard-receiver" (the receiver) with the bus; both
// plug points belong to one keyboard firmware, which keeps its memory in the folder given
// (DeviceFirmware::KeepMemoryIn).
void RegisterKeyboardModel(hid::VirtualBus& bus, const std::string& memoryFolder = {});

}  // namespace sim
