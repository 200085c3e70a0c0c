#pragma once
// The report descriptors and USB interfaces the virtual devices plug.
#include <cstdint>
#include <vector>

#include "platform/hid/VirtualBus.h"

namespace sim {

// Interface 1 of the keyboards, mice, receivers and the mouse pad: four top-level collections,
// system control (report 1), a key bitmap (2), consumer control with a 16-bit code (3) and the
// vendor command collection, page 0xFF1C usage 0x92, with 63-byte input and output reports (4).
std::vector<uint8_t> VendorInterfaceDescriptor();
// Interface 0: the boot keyboard or the boot mouse.
std::vector<uint8_t> BootKeyboardDescriptor();
std::vector<uint8_t> BootMouseDescriptor();

// A device with its boot interface 0 and the vendor interface 1.
hid::VirtualDeviceInfo VendorDevice(uint16_t vendorId, uint16_t productId, uint16_t versionNumber, bool mouse);

constexpr uint8_t kVendorInterface = 1;
constexpr uint8_t kConsumerReportId = 3;

}  // namespace sim
