#pragma once
// The headset and mouse-pad fields a light engine binds to, owned here, with a recording host:
// tests set the state, run turns and read the LED words.
#include <array>
#include <cstddef>

#include "devices/headset/HeadsetPadLightEngine.h"
#include "tests/devices/light/LightRig.h"
#include "tests/devices/light/LightTestSupport.h"

namespace padlighttest {

inline constexpr int kHeadsetLeds = 13;
inline constexpr int kPadLeds = 15;
// What a test fills the LEDs with, to see which ones a frame writes.
inline constexpr uint32_t kUnwritten = 0xA5A5A5A5u;

inline int LedCountOf(HeadsetPadKind kind) { return kind == HeadsetPadKind::Headset ? kHeadsetLeds : kPadLeds; }

// Counts the calls the dispatch hands to the device.
class RecordingHost final : public lighttest::CountingHost<HeadsetPadLightHost> {
public:
    int EffectSpectrum() override { return Count("spectrum"); }
    int EffectBreathing() override { return Count("breathing"); }
    int EffectStatic() override { return Count("static"); }
    int EffectBlink() override { return Count("blink"); }
    int EffectOff() override { return Count("off"); }
    void PlayEffectList() override { Count("effect list"); }
    void ApplyKeyEffects() override { Count("key effects"); }
};

struct HeadsetPadLightRig : lighttest::LightRig<HeadsetPadLightRig, 21> {
    explicit HeadsetPadLightRig(HeadsetPadKind kind) : engine(kind, Fields()) {
        leds.assign(static_cast<std::size_t>(LedCountOf(kind)), kUnwritten);
    }

    std::array<uint8_t, 170> levels{};
    std::array<uint8_t, 23> pattern{};
    RecordingHost host;
    CHeadsetPadLightEngine engine;

private:
    HeadsetPadLightFields Fields() { return {leds, info, state, effectStep, levels, pattern}; }
};

using lighttest::Word;

}  // namespace padlighttest
