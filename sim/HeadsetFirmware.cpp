/*
 * Models the headset as one HID interface that carries commands and consumer codes alike, so both
 * config fields name the same interface number. The base class gets this config on construction
 * and records incoming control reports, which LedReports later filters by their id. Registering
 * the model also passes a callback that installs the virtual sound card.
 */
#include "sim/HeadsetFirmware.h"

#include "sim/CableModel.h"
#include "sim/HeadsetSoundCard.h"

namespace sim {
namespace {

constexpr uint16_t kVersion = 0x0100;

// With the report id in front, the 63 command bytes fill a 64-byte Packet and the 16 LED bytes
// make kLedReportSize, 17, so these counts must change together.
std::vector<uint8_t> HeadsetInterfaceDescriptor() {
    return {
        0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,
        // Consumer control: one 16-bit array field, usages 1-0x7FFF.
        0x85, 0x03, 0x19, 0x01, 0x2A, 0xFF, 0x7F, 0x15, 0x01, 0x26, 0xFF, 0x7F, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00,
        // Commands: 63 data bytes each way.
        0x85, 0x04, 0x06, 0x1C, 0xFF, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02,
        0x09, 0x02, 0x95, 0x3F, 0x91, 0x02,
        // LED registers: 16 data bytes out.
        0x85, 0xFF, 0x09, 0x03, 0x95, 0x10, 0x91, 0x02,
        0xC0,
    };
}

FirmwareConfig HeadsetConfig() {
    FirmwareConfig config;
    config.cable = hid::VirtualDeviceInfo{HeadsetFirmware::kVendorId, HeadsetFirmware::kProductId, kVersion,
                                          {{HeadsetFirmware::kInterface, HeadsetInterfaceDescriptor()}}};
    config.commandInterface = HeadsetFirmware::kInterface;
    config.consumerInterface = HeadsetFirmware::kInterface;
    return config;
}

}  // namespace

HeadsetFirmware::HeadsetFirmware(hid::VirtualBus& bus) : DeviceFirmware(HeadsetConfig(), bus) {
    SetMemory(Region::PowerStatus, 0, {100, 0, 0, 0, 0, 0});
}

std::vector<std::vector<uint8_t>> HeadsetFirmware::LedReports() const {
    std::vector<std::vector<uint8_t>> reports;
    for (const ControlReport& report : ControlReports())
        if (!report.report.empty() && report.report[0] == kLedReportId) reports.push_back(report.report);
    return reports;
}

void RegisterHeadsetModel(hid::VirtualBus& bus, const std::string& memoryFolder) {
    // The callback holds its own copy of the folder, since the referenced string may be gone by
    // the time it runs.
    RegisterCableModel<HeadsetFirmware>(bus, "headset", memoryFolder,
                                        [memoryFolder] { InstallHeadsetSoundCard(memoryFolder); });
}

}  // namespace sim
