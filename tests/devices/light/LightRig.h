#pragma once
// What the light engine rigs share: a host that counts the dispatch's calls, and the fields every
// engine binds to (LED words, light info, light state) with the helpers tests drive them through.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "devices/light/LightOps.h"

namespace lighttest {

// Counts the calls the dispatch hands to the device; each engine's host derives from it.
template <class Host>
class CountingHost : public Host {
public:
    std::map<std::string, int> calls;

protected:
    int Count(const std::string& name) {
        ++calls[name];
        return 0;
    }
};

// The music style with its colours, as the audio light record carries them.
inline void SetAudioLight(AudioLightRecord& audio, uint8_t style, LightRgb foreground, LightRgb background,
                          uint8_t sevenColors) {
    audio.AudioMode = style;
    audio.FgColorR = foreground.Red;
    audio.FgColorG = foreground.Green;
    audio.FgColorB = foreground.Blue;
    audio.BkColorR = background.Red;
    audio.BkColorG = background.Green;
    audio.BkColorB = background.Blue;
    audio.SevenColorFlags = sevenColors;
}

// Rig is the derived rig owning `engine` and `host`; it is constructed after these fields, so its
// engine can bind to them.
template <class Rig, std::size_t StateBytes>
struct LightRig {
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
        auto& rig = static_cast<Rig&>(*this);
        for (int i = 0; i < times; ++i) {
            unsigned count = 100;
            rig.engine.RunTurn(count, rig.host);
        }
    }
    uint32_t Led(int index) const { return leds[static_cast<std::size_t>(index)]; }

    std::vector<uint32_t> leds;
    LightInfoRecord info;
    std::array<uint8_t, StateBytes> state{};
    uint8_t effectStep = 0;
};

}  // namespace lighttest
