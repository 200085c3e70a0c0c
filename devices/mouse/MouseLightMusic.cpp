// Mode 11: the mouse follows what the PC plays, in four styles, and loud input starts ripples.
#include <algorithm>
#include <atomic>

#include "devices/light/LightOps.h"
#include "devices/mouse/MouseLightEngine.h"

namespace {

constexpr uint8_t kMusicMode = 11;
constexpr uint8_t kRippleStyle = 5;
constexpr int kMusicFade = 11;
// Below this level a bar's LED counts as gone out and shows the background.
constexpr int kLitLimit = 10;
constexpr int kInputCap = 500;
constexpr int32_t kRippleThreshold = 63;

// One accumulator for every mouse of the program.
std::atomic<int32_t> musicRippleAccumulator{0};

// Height value of a band level: 600 in silence, 0 at 2000, negative above. A level below 0 is
// no sound at all: it must not push the ripple accumulator back.
int64_t Height(int64_t level) { return 600 - std::max<int64_t>(level, 0) * 600 / 2000; }
// A negative height counts as 500.
int64_t ClampedHeight(int64_t level) {
    // Level 1000 gives 300 and 2000 gives 0; 2100 gives -30 and therefore 500.
    const int64_t v = Height(level);
    return v < 0 ? 500 : v;
}
int64_t MeanClampedHeight(const std::array<int32_t, kMouseBandCount>& bands) {
    int64_t sum = 0;
    for (int32_t band : bands)
        sum += ClampedHeight(band);
    // The mean lies between 0 and 600, and is 600 when all bands are silent.
    return sum / kMouseBandCount;
}

// The sum is an int, so it wraps at 192 and not at 256: 190 + 7 gives 5.
uint8_t Advance(uint8_t hue, int step) { return static_cast<uint8_t>((hue + step) % 192); }

}  // namespace

// Bands past count keep their levels, and a null pointer changes nothing. Outside music style 5
// the levels wait here for the next frame to take them; in style 5 they are taken at once and
// turned into ripples.
void CMouseLightEngine::SetAudioSpectrum(const int32_t* values, int count) {
    if (values == nullptr)
        return;
    // Only the values the caller says it passed are read.
    const int n = std::clamp(std::min(count, kInputCap), 0, kMouseBandCount);
    for (int i = 0; i < n; ++i)
        light::Store(f_.bands[static_cast<std::size_t>(i)], values[i]);
    if (light::Load(f_.mode) != kMusicMode || light::Load(f_.audio.AudioMode) != kRippleStyle)
        return;
    const int64_t mean = MeanClampedHeight(TakeBands());
    // Silence (600) gains 0, a mean of 300 gains 9 - 4 = 5 and a mean of 0 gains 9, so the gain is
    // never negative.
    const auto gain = static_cast<int32_t>(kMouseBandCount - mean * kMouseBandCount / 600);
    // fetch_add returns the old total, hence the second gain. At 9 per input the seventh reaches
    // 63, which is not enough, and the eighth starts the ripples.
    if (musicRippleAccumulator.fetch_add(gain) + gain > kRippleThreshold) {
        musicRippleAccumulator.store(0);
        // Two ripples from the two ends of the bottom row.
        StartRipple(7, 1);
        StartRipple(13, 1);
    }
}

void CMouseLightEngine::RenderMusic() {
    switch (light::Load(f_.audio.AudioMode)) {
    case 0: RenderMusicStyle0(); break;
    case 1: RenderMusicStyle1(); break;
    case 3: RenderMusicStyle3(); break;
    case 5: RenderMusicStyle5(); break;
    // The other styles draw nothing, so the LED words keep the last frame.
    default: break;
    }
}

std::array<int32_t, kMouseBandCount> CMouseLightEngine::TakeBands() {
    std::array<int32_t, kMouseBandCount> bands{};
    // Read and clear are one exchange per band, so a level stored by the listener in between is
    // not lost. A frame without new input finds zeros, which is silence.
    for (std::size_t i = 0; i < bands.size(); ++i)
        bands[i] = std::atomic_ref<int32_t>(f_.bands[i]).exchange(0, std::memory_order_relaxed);
    return bands;
}

LightRgb CMouseLightEngine::Foreground(uint8_t hue) const {
    if (light::Load(f_.audio.SevenColorFlags) != 0)
        return ColorWheelTable[hue];
    // The audio colours are not part of Snapshot; they are read live for each LED.
    return {light::Load(f_.audio.FgColorR), light::Load(f_.audio.FgColorG), light::Load(f_.audio.FgColorB)};
}

LightRgb CMouseLightEngine::Background() const {
    return {light::Load(f_.audio.BkColorR), light::Load(f_.audio.BkColorG), light::Load(f_.audio.BkColorB)};
}

// Each of the two bars shows one band and fills from position 7 down to position 0, leaving an
// afterglow where it falls back. Hue runs on from the first bar into the second.
void CMouseLightEngine::RenderMusicStyle0() {
    Snapshot();
    const auto bands = TakeBands();
    uint8_t hue = StepEffect(192);
    // The counter moves the shown bands on by one after every ten frames.
    if (light::Load(f_.engineByte) >= 10) {
        light::Store(f_.engineByte, 0);
        light::Store(f_.colorStep, light::StepCyclic(info_.Fx, kMouseBandCount, light::Load(f_.colorStep), 1));
    }
    light::Store(f_.engineByte, static_cast<uint8_t>(light::Load(f_.engineByte) + 1));
    // The colour step is shared with other modes; only a band number may index the bands.
    int t = light::Load(f_.colorStep) % kMouseBandCount;
    for (const auto& bar : MouseMusicBars) {
        // With a colour step of 7 the bars show bands 8 and 0.
        t = t + 1 == kMouseBandCount ? 0 : t + 1;
        // Silence gives 7, level 1000 gives 4 and level 2000 gives 1. Since positions with j - 1
        // >= h light up, that is none, positions 5 to 7, and positions 2 to 7.
        const int64_t h = (Height(bands[static_cast<std::size_t>(t)]) + 100) * 6 / 600;
        for (int j = 0; j < static_cast<int>(bar.size()); ++j) {
            const uint8_t led = bar[static_cast<std::size_t>(j)];
            hue = Advance(hue, 7);
            // From position 3 up an LED fades only once its lower neighbour has gone out, so a
            // falling bar empties from its tip. The j <= 2 test also keeps j - 1 from indexing
            // below 0.
            if (j <= 2 || Level(bar[static_cast<std::size_t>(j - 1)]) < kLitLimit)
                Fade(led, kMusicFade);
            if (j - 1 >= h) {
                SetLevel(led, 255);
                Paint(led, Foreground(hue), light::Scaled(Bright(), 255));
            } else if (Level(led) >= kLitLimit) {
                Paint(led, Foreground(hue), light::Scaled(Bright(), Level(led)));
            } else {
                Paint(led, Background(), Bright());
            }
        }
    }
}

void CMouseLightEngine::RenderMusicStyle1() {
    Snapshot();
    // Despite its name this grows with silence: a mean of 600 gives 6 and lights no step, 300
    // gives 3 and lights three, and 0 lights all five.
    const int64_t lit = MeanClampedHeight(TakeBands()) * 6 / 600;
    uint8_t hue = StepEffect(192, static_cast<uint8_t>(lit));
    for (int p = 0; p < static_cast<int>(MouseMeterSteps.size()); ++p) {
        for (uint8_t cell : MouseMeterSteps[static_cast<std::size_t>(p)]) {
            // Empty cells advance the hue too, so an LED's colour offset depends only on its place
            // in the table.
            hue = Advance(hue, 1);
            const uint8_t led = FindLedIndex(cell);
            if (led == kNoMouseLed)
                continue;
            if (p < 6 - lit) {
                SetLevel(led, 255);
                Paint(led, Foreground(hue), Bright());
            } else {
                Paint(led, Background(), Bright());
            }
        }
    }
}

void CMouseLightEngine::RenderMusicStyle3() {
    Snapshot();
    // Silence gives 8 and lights no column, while a mean of 300 gives 4 and lights four. Column 0
    // of the ripple matrix is the right end, so the meter grows leftward.
    const int64_t lit = MeanClampedHeight(TakeBands()) * 8 / 600;
    uint8_t hue = StepEffect(192, static_cast<uint8_t>(lit));
    for (int p = 0; p < kMouseMatrixColumns; ++p) {
        hue = Advance(hue, 9);
        for (uint8_t led : MouseRippleMatrix[static_cast<std::size_t>(p)]) {
            if (led == kNoMouseLed)
                continue;
            if (p < 8 - lit) {
                SetLevel(led, 255);
                Paint(led, ColorWheelTable[hue], light::Scaled(Bright(), 255));
            } else {
                Fade(led, 0);
                // Only the brightness is written, so the LED fades in the colour it was last lit
                // with.
                PaintBrightness(led, light::Scaled(Bright(), Level(led)));
            }
        }
    }
}

void CMouseLightEngine::RenderMusicStyle5() {
    Snapshot();
    // Marked LEDs are lit before the ripple spreads, so a new ripple shows at its start first. The
    // bands are not needed here, as SetAudioSpectrum has already taken them.
    LightRippleKeys();
    SpreadRipple();
    for (uint8_t led : MouseLedOrder) {
        Fade(led, info_.SelectItem);
        const uint8_t index = light::StepCyclic(1, 192, ColorIndex(led), 2);
        SetColorIndex(led, index);
        Paint(led, Level(led) > 2 ? Foreground(index) : Background(), Bright());
    }
}
