// Input reports of a device that may be faulty, under its own report descriptor: the first part
// is the descriptor, each further part one report as the interface sends it. Every collection is
// opened and described as the device link opens an interface, and each report is read from its
// queue and unpacked as the listeners unpack it.
#include <algorithm>
#include <memory>
#include <vector>

#include "devicelink/DevicePath.h"
#include "devicelink/HidDevice.h"
#include "fuzz/FuzzSupport.h"
#include "platform/hid/VirtualBus.h"

namespace {

constexpr uint16_t kProductId = 0x4655;
constexpr size_t kMaxReports = 8;

class Silent final : public hid::VirtualDevice {
    void OnOutputReport(uint8_t, const uint8_t*, size_t, hid::OutputPipe) override {}
};

void Unpack(CHidDevice& device, const std::vector<BYTE>& report) {
    CHidDevice::UnpackReport(report.data(), static_cast<USHORT>(report.size()), HidP_Input, device.GetInputData(),
                             device.GetInputDataCount(), device.GetPreparsedData());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseJumpingClock();
    static const bool backend = (hid::UseVirtualBackend(), true);
    (void)backend;
    const std::vector<std::string> parts = fuzz::SplitParts(data, size, kMaxReports + 1);
    hid::VirtualBus& bus = hid::TheVirtualBus();
    bus.Reset();
    const std::vector<uint8_t> descriptor(parts[0].begin(), parts[0].end());
    const hid::PlugId id = bus.Plug({0x320F, kProductId, 1, {{0, descriptor}}}, std::make_shared<Silent>());
    if (id == 0) return 0;

    CHidDevice enumerator;
    enumerator.EnumDevices();
    std::vector<std::unique_ptr<CHidDevice>> opened;
    for (const wchar_t* path = enumerator.NextDevicePath(); path != nullptr; path = enumerator.NextDevicePath()) {
        if (ParsePid(path) != kProductId) continue;
        auto device = std::make_unique<CHidDevice>();
        if (device->Open(path, TRUE, TRUE, TRUE, FALSE) == 1) opened.push_back(std::move(device));
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::vector<BYTE> sent(parts[i].begin(), parts[i].end());
        bus.SendInput(id, 0, sent);
        for (const auto& device : opened) {
            Unpack(*device, sent);
            // As read from the interface: one report of the interface's input length.
            std::vector<BYTE> report(std::max<USHORT>(device->GetInputReportLength(), 1));
            DWORD bytes = 0;
            if (device->Read(report.data(), static_cast<DWORD>(report.size()), &bytes, 0)) Unpack(*device, report);
        }
    }
    opened.clear();
    bus.Reset();
    return 0;
}
