#pragma once
// The sound card's microphone controls the library's volume and mute properties stand on: the
// microphone's capture level and switch, and its monitor (the microphone played back).
#include <cstdint>
#include <memory>
#include <string>

namespace cmedia {

enum class MixerSide { Microphone, Monitor };

// Channel -1 is every channel; 0 and 1 the first and second.
class MixerControls {
public:
    virtual ~MixerControls() = default;
    virtual bool Has(MixerSide side) const = 0;
    // Level from 0.0 (lowest) to 1.0 (highest).
    virtual bool GetScalar(MixerSide side, int channel, float& scalar) = 0;
    virtual bool SetScalar(MixerSide side, int channel, float scalar) = 0;
    virtual bool GetDecibels(MixerSide side, int channel, float& decibels) = 0;
    virtual bool SetDecibels(MixerSide side, int channel, float decibels) = 0;
    virtual bool GetDecibelRange(MixerSide side, float& minimum, float& maximum, float& step) = 0;
    virtual bool GetMuted(MixerSide side, bool& muted) = 0;
    virtual bool SetMuted(MixerSide side, bool muted) = 0;
};

// The mixer of the first ALSA card that is the USB audio device with these ids; null without one.
std::unique_ptr<MixerControls> OpenUsbCardMixer(uint16_t vendorId, uint16_t productId);

}  // namespace cmedia
