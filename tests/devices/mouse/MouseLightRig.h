#pragma once
// The mouse fields a light engine binds to, owned here, with a recording host: tests set the
// state, run turns and read the LED words.
#include <array>
#include <span>

#include "devices/mouse/MouseLightEngine.h"
#include "tests/devices/light/LightRig.h"
#include "tests/devices/light/LightTestSupport.h"

namespace lighttest {

// Counts the calls the dispatch hands to the device.
class MouseRecordingHost final : public CountingHost<MouseLightHost> {
public:
    int EffectSpectrum() override { return Count("spectrum"); }
    int EffectBreathing() override { return Count("breathing"); }
    int EffectStatic() override { return Count("static"); }
    int EffectBlink() override { return Count("blink"); }
    int EffectBreathingPalette() override { return Count("breathing palette"); }
    int EffectBlinkPalette() override { return Count("blink palette"); }
    int EffectOff() override { return Count("off"); }
    void PlayEffectList() override { Count("effect list"); }
};

struct MouseLightRig : LightRig<MouseLightRig, 21> {
    // The mouse page has 15 LEDs.
    explicit MouseLightRig(int ledCount = 15) { leds.assign(static_cast<std::size_t>(ledCount), 0); }

    // The music mode in one style, with its colours.
    void SetMusic(uint8_t style, LightRgb foreground, LightRgb background, uint8_t sevenColors = 0) {
        SetLight(11, 0);
        SetAudioLight(audio, style, foreground, background, sevenColors);
    }
    int32_t& Band(int band) { return screen[static_cast<std::size_t>(kMouseBandOffset + band)]; }

    uint8_t colorStep = 0;
    uint8_t engineByte = 0;
    std::array<uint8_t, kMouseLightSlots> levels{};
    std::array<uint8_t, kMouseLightSlots> colorIndexes{};
    std::array<uint8_t, 23> pattern{};
    AudioLightRecord audio;
    std::array<int32_t, 24> screen{};
    MouseRecordingHost host;
    CMouseLightEngine engine{MouseLightFields{
        leds, info, state[1], state[3], effectStep, colorStep, engineByte, levels, colorIndexes, pattern, audio,
        std::span(screen).subspan<kMouseBandOffset, kMouseBandCount>()}};
};

}  // namespace lighttest
