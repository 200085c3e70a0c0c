// The headset's LED output reports: every frame goes out as twelve 17-byte reports, red, green
// and blue of LEDs 0-6 and 7-12, each to both targets.
#include <algorithm>
#include <array>

#include "devices/headset/ZelvaronHS6533Device.h"
#include "panels/DeviceKeyButtonUI.h"

namespace {

constexpr uint8_t kReportId = 0xFF;
constexpr uint8_t kTargets[] = {0x22, 0x44};
// Registers of LEDs 0-6 by colour (red, green, blue); those of LEDs 7-12 follow three higher.
constexpr uint8_t kFirstRegisters[] = {0xAA, 0xAB, 0xAC};
constexpr uint8_t kSecondRegisterOffset = 3;
// The device takes no component above this.
constexpr uint8_t kComponentCap = 247;
constexpr int kFirstHalf = 7;

uint8_t Output(uint32_t entry, int shift) {
    const uint32_t value = ((entry >> shift) & 0xFF) * (entry >> 24) >> 8;
    return static_cast<uint8_t>(std::min<uint32_t>(value, kComponentCap));
}

}  // namespace

void CZelvaronHS6533Device::SendLightFrame() {
    if (hostLighting_ == 0)
        return;
    std::array<std::array<uint8_t, kReportedLeds>, 3> values{};
    for (std::size_t i = 0; i < ledColors_.size(); ++i) {
        const uint32_t entry = LoadLed(i);
        CDeviceKeyButtonUI* button = GetLedButton(static_cast<int>(i));
        if (button != nullptr && button->IsVisible())
            ShowLedOnButton(button, entry, true);
        if (i < static_cast<std::size_t>(kReportedLeds))
            for (int colour = 0; colour < 3; ++colour)
                values[colour][i] = Output(entry, 8 * colour);
    }
    if (commandChannel_.IsOpen() == 0)
        return;
    HANDLE handle = commandChannel_.CableInterface().GetHandle();
    std::array<uint8_t, kLedReportSize> report{};
    report[0] = kReportId;
    for (int colour = 0; colour < 3; ++colour) {
        const auto& v = values[colour];
        for (uint8_t target : kTargets) {
            report[1] = target;
            report[2] = kFirstRegisters[colour];
            std::copy(v.begin(), v.begin() + kFirstHalf, report.begin() + 4);
            HidD_SetOutputReport(handle, report.data(), kLedReportSize);
            // The second register's seven bytes end with the seventh value of the first.
            report[2] = static_cast<uint8_t>(kFirstRegisters[colour] + kSecondRegisterOffset);
            std::copy(v.begin() + kFirstHalf, v.end(), report.begin() + 4);
            report[10] = v[kFirstHalf - 1];
            HidD_SetOutputReport(handle, report.data(), kLedReportSize);
        }
    }
}
