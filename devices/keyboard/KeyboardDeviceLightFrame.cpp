// The keyboard's light frame (page preview, streamed in modes 29 and 30) and its music and
// screen inputs.
#include <algorithm>

#include "devices/light/LightOps.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/DeviceKeyButtonUI.h"

namespace {

constexpr int kMusicMode = 29;
constexpr int kScreenMode = 30;
constexpr int kRippleKey = 51;

// Shared by every keyboard object, as the device's music ripple pace is.
std::atomic<int> musicRippleAccumulator{0};

}  // namespace

void CZelvaronKeyboardDevice::SendLightFrame() {
    // With host lighting off, neither the preview nor the device is updated.
    if (hostLighting_ == 0)
        return;
    std::array<uint8_t, CDeviceChannel::kMaxBlockSize> frame{};
    const bool lightingPanel = GetFunctionPanel() == 1;
    for (std::size_t i = 0; i < ledColors_.size(); ++i) {
        // One load serves both the button and the frame, so the page and the keyboard show the
        // same colour.
        const uint32_t entry = LoadLed(i);
        if (CDeviceKeyButtonUI* button = GetLedButton(static_cast<int>(i)))
            ShowLedOnButton(button, entry, button->IsVisible() && lightingPanel);
        const std::optional<std::size_t> f = FramePlace(i);
        // An LED without a frame place has been shown on its button by now; it just adds no bytes
        // to the frame.
        if (!f)
            continue;
        for (int c = 0; c < 3; ++c)
            frame[3 * *f + c] = ScaledComponent(entry, 8 * c);
    }
    // In the other modes the loop above has served the page preview only, and nothing is sent.
    if (!StreamsLightFrames())
        return;
    const int length = std::min(3 * infoBlock_.PositionCount(), static_cast<int>(frame.size()));
    if (commandChannel_.WriteLightFrame(frame.data(), length) != kChannelDone)
        PauseAfterFailedWrite();
}

bool CZelvaronKeyboardDevice::StreamsLightFrames() const {
    const uint8_t mode = light::Load(lightInfo_.SelectItem);
    return mode == kMusicMode || mode == kScreenMode;
}

bool CZelvaronKeyboardDevice::ShowsLightPreview() { return GetFunctionPanel() == 1; }

void CZelvaronKeyboardDevice::SetAudioSpectrum(const int32_t* values, int count) {
    if (values == nullptr)
        return;
    // A negative count becomes 0, and a large one is cut to the number of bands.
    const int n = std::clamp(std::min(count, 500), 0, kMusicBandCount);
    // The light thread takes the bands while they come in: each goes as a relaxed atomic.
    std::array<int32_t, kMusicBandCount>& spectrum = musicBuffers_[0];
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        light::Store(spectrum[i], values[i]);
    // The bands are stored in every mode, but only music mode with audio mode 2 turns them into
    // ripples.
    if (light::Load(lightState_.Mode()) != kMusicMode || light::Load(audioLightInfo_.AudioMode) != 2)
        return;
    const std::array<int32_t, kMusicBandCount> levels = lightEngine_.TakeBands();
    int64_t sum = 0;
    for (int32_t v : levels) {
        // Louder bands give smaller values: 0 gives 600, 500 gives 450 and 2000 gives 0. A level
        // of 2400 would give -120 and counts as 500. The 64-bit product cannot overflow.
        int64_t t = 600 - (static_cast<int64_t>(v) * 600) / 2000;
        if (t < 0)
            t = 500;
        sum += t;
    }
    const int64_t a = sum / kMusicBandCount;
    // Turns the average back into a loudness step: an average of 600, which is silence, adds 0,
    // and an average of 0 adds the full band count.
    const int b = static_cast<int>(std::clamp<int64_t>(kMusicBandCount - (a * kMusicBandCount) / 600, -1000000, 1000000));
    // fetch_add returns the old total, so b is added again to test the new one. A total of 70
    // still waits; 71 starts a ripple and the count begins again.
    if (musicRippleAccumulator.fetch_add(b) + b > 70) {
        musicRippleAccumulator.store(0);
        StartRipple(kRippleKey, 1);
    }
}

void CZelvaronKeyboardDevice::SetScreenColor(const int32_t* values, int count) {
    if (values == nullptr)
        return;
    // At most six values are taken; with fewer, the remaining entries keep their earlier values.
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, 6));
    for (std::size_t i = 0; i < n; ++i)
        light::Store(screenColorValues_[i], values[i]);
}
