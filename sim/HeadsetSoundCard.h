#pragma once
// The virtual headset's USB sound card: the microphone's capture level and switch and its
// monitor, kept in memory, as the headset library's volume and mute properties stand on them.
// Plugging the virtual headset model puts the card behind the library, so the program on the
// virtual devices finds its headset's audio as it would the real one's.
#include <array>

#include "platform/cmedia/MixerControls.h"

namespace sim {

class HeadsetSoundCard final : public cmedia::MixerControls {
public:
    bool Has(cmedia::MixerSide side) const override;
    bool GetScalar(cmedia::MixerSide side, int channel, float& scalar) override;
    bool SetScalar(cmedia::MixerSide side, int channel, float scalar) override;
    bool GetDecibels(cmedia::MixerSide side, int channel, float& decibels) override;
    bool SetDecibels(cmedia::MixerSide side, int channel, float decibels) override;
    bool GetDecibelRange(cmedia::MixerSide side, float& minimum, float& maximum, float& step) override;
    bool GetMuted(cmedia::MixerSide side, bool& muted) override;
    bool SetMuted(cmedia::MixerSide side, bool muted) override;

private:
    struct Side {
        std::array<float, 2> level{0.5f, 0.5f};
        bool muted = false;
    };
    Side& Of(cmedia::MixerSide side) { return sides_[side == cmedia::MixerSide::Microphone ? 0 : 1]; }
    std::array<Side, 2> sides_;
};

// The library over a new card, with the headset's properties kept where the real card's are.
void InstallHeadsetSoundCard();

}  // namespace sim
