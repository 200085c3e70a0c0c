/*
 * Builds the light tables from short hand-set curves: the colour wheel from two ramps, the
 * breathing and wave tables by mirroring a rise, the pulse table by padding a lit part with zeros.
 * The initialisers are constant expressions, so the tables are filled before any dynamic
 * initialisation could read them.
 */
#include "devices/light/LightTables.h"

#include <cstddef>

namespace {

constexpr std::array<uint8_t, 32> kRisingRamp = {
    1, 3, 5, 7, 10, 14, 18, 22, 26, 32, 38, 44, 50, 57, 65, 73,
    81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
// Not the reverse of the rising ramp.
constexpr std::array<uint8_t, 32> kFallingRamp = {
    248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
    69, 61, 53, 47, 41, 35, 29, 24, 20, 16, 12, 8, 6, 4, 2, 0};

// The wheel has six segments of 32 entries; in each, one channel stays at 255, one at 0 and the
// third follows a ramp. Index 40 is segment 1 with k = 8, which gives {146, 255, 0}. The falling
// ramp starts at 248, not 255, so entry 32 does not repeat entry 31, {255, 255, 0}.
constexpr LightRgb WheelEntry(std::size_t index) {
    const std::size_t k = index % 32;
    const uint8_t r = kRisingRamp[k];
    const uint8_t f = kFallingRamp[k];
    switch ((index / 32) % 6) {
    case 0: return {255, r, 0};
    case 1: return {f, 255, 0};
    case 2: return {0, 255, r};
    case 3: return {0, f, 255};
    case 4: return {r, 0, 255};
    default: return {255, 0, f};
    }
}

constexpr std::array<LightRgb, 256> MakeColorWheel() {
    std::array<LightRgb, 256> wheel{};
    for (std::size_t i = 0; i < wheel.size(); ++i)
        wheel[i] = WheelEntry(i < 192 ? i : i - 192);
    return wheel;
}

// Fills the table from both ends at once, so the peak stands twice in the middle: with N = 64,
// entries 63 and 64 are both 255 and entry 127 is back at the first value.
template <std::size_t N>
constexpr std::array<uint8_t, 2 * N> Mirrored(const std::array<uint8_t, N>& rising) {
    std::array<uint8_t, 2 * N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = rising[i];
        table[2 * N - 1 - i] = rising[i];
    }
    return table;
}

constexpr std::array<uint8_t, 64> kBreathingRise = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20,
    22, 24, 27, 30, 33, 36, 39, 42, 45, 49, 53, 57, 61, 65, 69, 73,
    77, 81, 85, 89, 94, 99, 104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

// The breathing rise without its first 16 entries, which is why the mirrored wave starts and ends
// at 22 instead of 0.
constexpr std::array<uint8_t, 48> kWaveRise = {
    22, 24, 27, 30, 33, 36, 39, 42, 45, 49, 53, 57, 61, 65, 69, 73,
    77, 81, 85, 89, 94, 99, 104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

constexpr std::array<uint8_t, 88> kPulseLit = {
    0, 4, 8, 14, 22, 33, 45, 61, 77, 84, 100, 110, 120, 130, 140, 150,
    158, 166, 175, 182, 191, 204, 220, 234, 255, 248, 241, 234, 227, 220, 213, 206,
    200, 194, 188, 182, 176, 170, 164, 158, 152, 146, 140, 134, 129, 124, 119, 114,
    109, 104, 99, 94, 89, 85, 81, 77, 73, 69, 65, 61, 57, 53, 49, 45,
    42, 39, 36, 33, 30, 27, 24, 22, 20, 18, 16, 14, 12, 10, 9, 8,
    7, 6, 5, 4, 3, 2, 2, 1};

// The lit part peaks at entry 24 and ends at entry 87; the other 104 entries keep the zeros of the
// initialisation.
constexpr std::array<uint8_t, 192> MakePulse() {
    std::array<uint8_t, 192> table{};
    for (std::size_t i = 0; i < kPulseLit.size(); ++i)
        table[i] = kPulseLit[i];
    return table;
}

}  // namespace

const std::array<LightRgb, 256> ColorWheelTable = MakeColorWheel();
const std::array<LightRgb, 4> PaletteTable = {{{0, 255, 180}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}}};
const std::array<uint8_t, 128> BreathingTable = Mirrored(kBreathingRise);
const std::array<uint8_t, 96> WaveTable = Mirrored(kWaveRise);
const std::array<uint8_t, 192> PulseTable = MakePulse();
const std::array<uint8_t, 5> BrightnessTable = {0, 80, 135, 195, 255};
const std::array<uint8_t, 5> SpeedStepTable = {8, 6, 4, 2, 1};
