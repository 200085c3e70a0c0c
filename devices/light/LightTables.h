#pragma once
// Constant tables every light effect draws on.
#include <array>
#include <cstdint>

struct LightRgb {
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;
    friend bool operator==(const LightRgb&, const LightRgb&) = default;
};

// Hue circle of 192 entries; entries 192-255 repeat 0-63 so that a byte index stays inside.
extern const std::array<LightRgb, 256> ColorWheelTable;
extern const std::array<LightRgb, 4> PaletteTable;
// Breathing curve: rises over 64 entries, then falls back to 0.
extern const std::array<uint8_t, 128> BreathingTable;
// Like the breathing curve but never dark.
extern const std::array<uint8_t, 96> WaveTable;
// Quick rise, slow fall, then dark for more than half of the cycle.
extern const std::array<uint8_t, 192> PulseTable;
// Brightness value by brightness level 0-4.
extern const std::array<uint8_t, 5> BrightnessTable;
// Light-thread turns between frames by speed level 0-4 (level 0 slowest).
extern const std::array<uint8_t, 5> SpeedStepTable;
