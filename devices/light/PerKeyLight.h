#pragma once
// The per-key custom light modes: single LEDs breathe, blink, cycle colours, stay fixed or stay
// dark over the frame the light mode drew. One object per device object keeps the passes' state.
// Callers hold the device's per-key light lock around every call.
#include <array>
#include <cstdint>
#include <vector>

#include "profile/ProfileRecords.h"

class CPerKeyLight {
public:
    static constexpr int kMaxLeds = 170;
    using List = std::vector<LightInfoRecord>;

    // The five passes in their order: breathing, static colour, colour cycling, blink, dark.
    void ApplyKeyEffects(const List& list, std::vector<uint32_t>& leds);

    // Whether a pass changes the light from turn to turn (breathing, colour cycling, blink).
    static bool Animates(const List& list);

    // A pass called with init set first resets its state, then draws like any other call.
    void KeyEffectBreathing(const List& list, std::vector<uint32_t>& leds, bool init);
    void KeyEffectStatic(const List& list, std::vector<uint32_t>& leds);
    void KeyEffectSpectrum(const List& list, std::vector<uint32_t>& leds, bool init);
    void KeyEffectBlink(const List& list, std::vector<uint32_t>& leds, bool init);
    void KeyEffectOff(const List& list, std::vector<uint32_t>& leds);

private:
    struct Breathing {
        uint8_t phase = 0;
        uint8_t hue = 0;
    };
    struct Blink {
        uint32_t halfPeriod = 0;
        uint32_t lastToggle = 0;
        uint8_t on = 0;
        uint8_t hue = 0;
    };
    struct Cycling {
        uint8_t threshold = 0;
        uint8_t turns = 0;
        uint8_t hue = 0;
    };
    std::array<Breathing, kMaxLeds> breathing_{};
    std::array<Blink, kMaxLeds> blink_{};
    std::array<Cycling, kMaxLeds> cycling_{};
};
