#pragma once
// What a device's light engine renders from and its page shows, laid out like the first bytes of
// the device's on-device record: byte 0 on-device profile index, 1 light mode, 2 brightness
// level, 3 speed level, 5 multicolour flag, 6-8 red, green, blue.
#include <array>
#include <cstdint>

struct DeviceLightState {
    std::array<uint8_t, 23> bytes{};
    uint8_t& ProfileIndex() { return bytes[0]; }
    uint8_t& Mode() { return bytes[1]; }
};
