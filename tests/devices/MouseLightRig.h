#pragma once
// The mouse fields a light engine binds to, owned here, with a recording host: tests set the
// state, run turns and read the LED words.
#include <map>
#include <span>
#include <string>
#include <vector>

#include "devices/MouseLightEngine.h"
#include "tests/devices/LightTestSupport.h"

namespace lighttest {

// Counts the calls the dispatch hands to the device.
class MouseRecordingHost final : public MouseLightHost {
public:
    int EffectSpectrum() override { return Count("spectrum"); }
    int EffectBreathing() override { return Count("breathing"); }
    int EffectStatic() override { return Count("static"); }
    int EffectBlink() override { return Count("blink"); }
    int EffectBreathingPalette() override { return Count("breathing palette"); }
    int EffectBlinkPalette() override { return Count("blink palette"); }
    int EffectOff() override { return Count("off"); }
    void PlayEffectList() override { Count("effect list"); }

    std::map<std::string, int> calls;

private:
    int Count(const std::string& name) {
        ++calls[name];
        return 0;
    }
};

struct MouseLightRig {
    // The mouse page has 15 LEDs.
    explicit MouseLightRig(int ledCount = 15) { leds.assign(static_cast<std::size_t>(ledCount), 0); }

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
    // The music mode in one style, with its colours.
    void SetMusic(uint8_t style, LightRgb foreground, LightRgb background, uint8_t sevenColors = 0) {
        SetLight(11, 0);
        audio.AudioMode = style;
        audio.FgColorR = foreground.Red;
        audio.FgColorG = foreground.Green;
        audio.FgColorB = foreground.Blue;
        audio.BkColorR = background.Red;
        audio.BkColorG = background.Green;
        audio.BkColorB = background.Blue;
        audio.SevenColorFlags = sevenColors;
    }
    // One generator run of the current mode through the dispatch.
    void Frame(int times = 1) {
        for (int i = 0; i < times; ++i) {
            unsigned count = 100;
            engine.RunTurn(count, host);
        }
    }
    uint32_t Led(int index) const { return leds[static_cast<std::size_t>(index)]; }
    int32_t& Band(int band) { return screen[static_cast<std::size_t>(kMouseBandOffset + band)]; }

    std::vector<uint32_t> leds;
    LightInfoRecord info;
    std::array<uint8_t, 21> state{};
    uint8_t effectStep = 0;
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
