#pragma once
// The headset and mouse-pad fields a light engine binds to, owned here, with a recording host:
// tests set the state, run turns and read the LED words.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "devices/HeadsetPadLightEngine.h"
#include "devices/LightOps.h"

namespace padlighttest {

inline constexpr int kHeadsetLeds = 13;
inline constexpr int kPadLeds = 15;
// What a test fills the LEDs with, to see which ones a frame writes.
inline constexpr uint32_t kUnwritten = 0xA5A5A5A5u;

inline int LedCountOf(HeadsetPadKind kind) { return kind == HeadsetPadKind::Headset ? kHeadsetLeds : kPadLeds; }

// Counts the calls the dispatch hands to the device.
class RecordingHost final : public HeadsetPadLightHost {
public:
    int EffectSpectrum() override { return Count("spectrum"); }
    int EffectBreathing() override { return Count("breathing"); }
    int EffectStatic() override { return Count("static"); }
    int EffectBlink() override { return Count("blink"); }
    int EffectOff() override { return Count("off"); }
    void PlayEffectList() override { Count("effect list"); }
    void ApplyKeyEffects() override { Count("key effects"); }

    std::map<std::string, int> calls;

private:
    int Count(const std::string& name) {
        ++calls[name];
        return 0;
    }
};

struct HeadsetPadLightRig {
    explicit HeadsetPadLightRig(HeadsetPadKind kind) : engine(kind, Fields()) {
        leds.assign(static_cast<std::size_t>(LedCountOf(kind)), kUnwritten);
    }

    // Light settings as the device applies them: the light info and the light state's bytes.
    void SetLight(uint8_t mode, uint8_t multi, uint8_t fx = 1, LightRgb colour = {10, 20, 30}, uint8_t brightness = 4,
                  uint8_t speed = 4) {
        info.SelectItem = mode;
        info.Light = brightness;
        info.Speed = speed;
        info.Fx = fx;
        info.MultiColor = multi;
        info.Red = colour.Red;
        info.Green = colour.Green;
        info.Blue = colour.Blue;
        state[1] = mode;
        state[2] = brightness;
        state[3] = speed;
        state[5] = multi;
    }
    // One frame of the current mode through the dispatch.
    void Frame(int times = 1) {
        for (int i = 0; i < times; ++i) {
            unsigned count = 100;
            engine.RunTurn(count, host);
        }
    }
    uint32_t Led(int index) const { return leds[static_cast<std::size_t>(index)]; }

    std::vector<uint32_t> leds;
    LightInfoRecord info;
    std::array<uint8_t, 21> state{};
    uint8_t effectStep = 0;
    std::array<uint8_t, 170> levels{};
    std::array<uint8_t, 23> pattern{};
    RecordingHost host;
    CHeadsetPadLightEngine engine;

private:
    HeadsetPadLightFields Fields() { return {leds, info, state, effectStep, levels, pattern}; }
};

inline uint32_t Word(const LightRgb& colour, int brightness) {
    return light::PackLed(colour, static_cast<uint8_t>(brightness));
}

}  // namespace padlighttest
