#include "sim/HeadsetSoundCard.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/cmedia/ConfLib.h"
#include "platform/cmedia/ConfLibBackend.h"
#include "platform/win/Folders.h"

namespace sim {
namespace {

// The card's range: -16 dB to +30 dB in 0.5 dB steps, as USB microphones commonly have.
constexpr float kMinimumDecibels = -16.0f;
constexpr float kMaximumDecibels = 30.0f;
constexpr float kDecibelStep = 0.5f;

bool ValidChannel(int channel) { return channel >= -1 && channel <= 1; }

}  // namespace

bool HeadsetSoundCard::Has(cmedia::MixerSide) const { return true; }

bool HeadsetSoundCard::GetScalar(cmedia::MixerSide side, int channel, float& scalar)
{
    if (!ValidChannel(channel))
        return false;
    scalar = Of(side).level[channel < 0 ? 0 : channel];
    return true;
}

bool HeadsetSoundCard::SetScalar(cmedia::MixerSide side, int channel, float scalar)
{
    if (!ValidChannel(channel))
        return false;
    scalar = std::clamp(scalar, 0.0f, 1.0f);
    if (channel < 0)
        Of(side).level.fill(scalar);
    else
        Of(side).level[channel] = scalar;
    return true;
}

bool HeadsetSoundCard::GetDecibels(cmedia::MixerSide side, int channel, float& decibels)
{
    float scalar = 0.0f;
    if (!GetScalar(side, channel, scalar))
        return false;
    decibels = kMinimumDecibels + scalar * (kMaximumDecibels - kMinimumDecibels);
    return true;
}

bool HeadsetSoundCard::SetDecibels(cmedia::MixerSide side, int channel, float decibels)
{
    return SetScalar(side, channel, (decibels - kMinimumDecibels) / (kMaximumDecibels - kMinimumDecibels));
}

bool HeadsetSoundCard::GetDecibelRange(cmedia::MixerSide, float& minimum, float& maximum, float& step)
{
    minimum = kMinimumDecibels;
    maximum = kMaximumDecibels;
    step = kDecibelStep;
    return true;
}

bool HeadsetSoundCard::GetMuted(cmedia::MixerSide side, bool& muted)
{
    muted = Of(side).muted;
    return true;
}

bool HeadsetSoundCard::SetMuted(cmedia::MixerSide side, bool muted)
{
    Of(side).muted = muted;
    return true;
}

void InstallHeadsetSoundCard()
{
    const std::string folder = win::LocalAppDataFolder() + "/" + win::kProductName;
    win::EnsureFolder(win::LocalAppDataFolder());
    win::EnsureFolder(folder);
    cmedia::InstallConfLibrary(std::make_unique<cmedia::ConfLibBackend>(
        std::make_unique<HeadsetSoundCard>(), folder + "/ConfLib.json", "virtual headset"));
}

}  // namespace sim
