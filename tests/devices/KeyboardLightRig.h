#pragma once
// The keyboard fields a light engine binds to, owned here, with a recording host: tests set the
// state, run turns and read the LED words.
#include <map>
#include <string>
#include <vector>

#include "devices/KeyboardLightEngine.h"
#include "tests/devices/LightTestSupport.h"

namespace lighttest {

// Counts the calls the dispatch hands to the device.
class RecordingHost final : public KeyboardLightHost {
public:
    int EffectSpectrum() override { return Count("spectrum"); }
    int EffectOff() override { return Count("off"); }
    int EffectBlink() override { return Count("blink"); }
    int EffectBreathingPalette() override { return Count("breathing palette"); }
    int EffectBlinkPalette() override { return Count("blink palette"); }
    void PlayEffectList() override { Count("effect list"); }
    void ApplyKeyEffects() override { Count("key effects"); }

    std::map<std::string, int> calls;

private:
    int Count(const std::string& name) {
        ++calls[name];
        return 0;
    }
};

struct KeyboardLightRig {
    KeyboardLightRig() { leds.assign(kKeyboardLedCount, 0); }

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
        state[4] = fx;
        state[5] = multi;
    }
    // One generator run of the current mode through the dispatch.
    void Frame(int times = 1) {
        for (int i = 0; i < times; ++i) {
            unsigned count = 100;
            engine.RunTurn(count, host);
        }
    }
    uint32_t Led(int index) const { return leds[static_cast<std::size_t>(index)]; }

    std::vector<uint32_t> leds;
    LightInfoRecord info;
    std::array<uint8_t, 23> state{};
    uint8_t effectStep = 0;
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
