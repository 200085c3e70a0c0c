#pragma once
// The keyboard fields a light engine binds to, owned here, with a recording host: tests set the
// state, run turns and read the LED words.
#include <array>

#include "devices/keyboard/KeyboardLightEngine.h"
#include "tests/devices/light/LightRig.h"
#include "tests/devices/light/LightTestSupport.h"

namespace lighttest {

// Counts the calls the dispatch hands to the device.
class RecordingHost final : public CountingHost<KeyboardLightHost> {
public:
    int EffectSpectrum() override { return Count("spectrum"); }
    int EffectOff() override { return Count("off"); }
    int EffectBlink() override { return Count("blink"); }
    int EffectBreathingPalette() override { return Count("breathing palette"); }
    int EffectBlinkPalette() override { return Count("blink palette"); }
    void PlayEffectList() override { Count("effect list"); }
    void ApplyKeyEffects() override { Count("key effects"); }
};

struct KeyboardLightRig : LightRig<KeyboardLightRig, 23> {
    KeyboardLightRig() { leds.assign(kKeyboardLedCount, 0); }

    uint8_t colorStep = 0;
    std::array<uint8_t, kKeyboardLedCount> levels{};
    std::array<uint8_t, kKeyboardLedCount> colorIndexes{};
    AudioLightRecord audio;
    std::array<int32_t, kMusicBandCount> bands{};
    std::array<int32_t, kMusicBandCount> columnFlags{};
    std::array<int32_t, 24> screen{};
    RecordingHost host;
    CKeyboardLightEngine engine{KeyboardLightFields{leds, info, state, effectStep, colorStep, levels, colorIndexes,
                                                    audio, bands, columnFlags, screen}};
};

}  // namespace lighttest
