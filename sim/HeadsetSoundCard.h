#pragma once
// The virtual headset's USB sound card: the microphone's capture level and switch and its
// monitor, as the headset library's volume and mute properties stand on them. Like the card's
// own memory, they are kept between starts in a file of their own when a folder is given.
// Plugging the virtual headset model puts the card behind the library, so the program on the
// virtual devices finds its headset's audio as it would the real one's.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cmedia/MixerControls.h"

namespace sim {

class HeadsetSoundCard final : public cmedia::MixerControls {
public:
    // An empty path keeps the levels in this object only; else what the file holds replaces the
    // start levels (a missing or damaged file leaves them) and every change is saved there.
    explicit HeadsetSoundCard(std::string memoryPath = {});

    bool Has(cmedia::MixerSide side) const override;
    bool GetScalar(cmedia::MixerSide side, int channel, float& scalar) override;
    bool SetScalar(cmedia::MixerSide side, int channel, float scalar) override;
    bool GetDecibels(cmedia::MixerSide side, int channel, float& decibels) override;
    bool SetDecibels(cmedia::MixerSide side, int channel, float decibels) override;
    bool GetDecibelRange(cmedia::MixerSide side, float& minimum, float& maximum, float& step) override;
    bool GetMuted(cmedia::MixerSide side, bool& muted) override;
    bool SetMuted(cmedia::MixerSide side, bool muted) override;

    struct Side {
        std::array<float, 2> level{0.5f, 0.5f};
        bool muted = false;
    };
    using Sides = std::array<Side, 2>;  // the microphone, then the monitor

    // The memory file's text, and the levels a text holds (nothing for one damaged).
    static std::string EncodeMemory(const Sides& sides);
    static std::optional<Sides> DecodeMemory(std::string_view text);

private:
    Side& Of(cmedia::MixerSide side) { return sides_[side == cmedia::MixerSide::Microphone ? 0 : 1]; }
    void Save() const;

    std::string memoryPath_;
    Sides sides_;
};

// The library over a new card, with the headset's properties kept where the real card's are; the
// card keeps its levels in "<memoryFolder>/headset-sound-card.memory" (none: in memory only).
void InstallHeadsetSoundCard(const std::string& memoryFolder = {});

}  // namespace sim
