/*
 * Models a mouse pad that has only a cable connection. The constructor writes the information
 * block and a full, non-charging power status; later changes on the pad update the memory and then
 * notify the host.
 */
#include "sim/MousePadFirmware.h"

#include <algorithm>

#include "sim/CableModel.h"
#include "sim/ReportDescriptors.h"

namespace sim {
namespace {

constexpr uint16_t kVersion = 0x0100;

FirmwareConfig MousePadConfig() {
    FirmwareConfig config;
    config.cable = VendorDevice(MousePadFirmware::kVendorId, MousePadFirmware::kProductId, kVersion, true);
    return config;
}

}  // namespace

MousePadFirmware::MousePadFirmware(hid::VirtualBus& bus) : DeviceFirmware(MousePadConfig(), bus) {
    std::vector<uint8_t> info(34, 0);
    info[5] = kLeds;
    info[9] = static_cast<uint8_t>(kProductId);
    info[10] = static_cast<uint8_t>(kProductId >> 8);
    SetMemory(Region::InfoBlock, 0, info);
    SetPower(100, false);
}

bool MousePadFirmware::ChangeLightOnPad(const std::vector<uint8_t>& record) {
    const uint8_t profile = Memory(Region::ProfileMemory, 0, 1)[0];
    std::vector<uint8_t> bytes(record.begin(), record.begin() + std::min(record.size(), kRecordSize));
    // The selector shares offset 0 with the first record, so the given first byte is replaced by
    // the current profile to leave the selector unchanged.
    if (!bytes.empty()) bytes[0] = profile;
    SetMemory(Region::ProfileMemory, 33 * profile, bytes);
    // Sent after the write, so a host that reads back on this code finds the new record.
    return SendConsumerCode(0x401);
}

void MousePadFirmware::SetPower(uint8_t level, bool charging) {
    SetMemory(Region::PowerStatus, 0, {level, static_cast<uint8_t>(charging ? 1 : 0), 0, 0, level, 0});
}

void RegisterMousePadModel(hid::VirtualBus& bus, const std::string& memoryFolder) {
    RegisterCableModel<MousePadFirmware>(bus, "mousepad", memoryFolder);
}

}  // namespace sim
