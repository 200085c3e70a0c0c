// The keyboard modes that follow what the PC plays (mode 29, seven styles) and shows (mode 30).
#include <algorithm>
#include <initializer_list>

#include "devices/keyboard/KeyboardLightEngine.h"
#include "devices/light/LightOps.h"

namespace {

constexpr int kMusicFade = 29;
constexpr int kLitLimit = 10;

// Height value of a band level: 600 in silence, 0 at 2000, negative above.
int64_t Height(int64_t level) { return 600 - level * 600 / 2000; }
// A negative height counts as 500.
int64_t ClampedHeight(int64_t level) {
    // Level 2100 gives -30 and so counts as 500, which is also the height of level 334.
    const int64_t v = Height(level);
    return v < 0 ? 500 : v;
}

uint8_t Advance(uint8_t hue, int step) { return static_cast<uint8_t>((hue + step) % 192); }

// Sums of consecutive bands, each divided by 3.
template <std::size_t N>
std::array<int64_t, N> BandGroups(const std::array<int32_t, kMusicBandCount>& bands, const std::array<int, N>& sizes) {
    std::array<int64_t, N> groups{};
    // band runs on from group to group, so the sizes together may not exceed kMusicBandCount;
    // styles 5 and 6 use 24 and 21 bands.
    std::size_t band = 0;
    for (std::size_t g = 0; g < N; ++g) {
        int64_t sum = 0;
        for (int i = 0; i < sizes[g]; ++i)
            sum += bands[band++];
        // The divisor is 3 whatever the group size, so seven bands of 300 give 700, not their
        // mean.
        groups[g] = sum / 3;
    }
    return groups;
}

}  // namespace

void CKeyboardLightEngine::RenderMusic() {
    switch (light::Load(f_.audio.AudioMode)) {
    case 0: RenderMusicStyle0(); break;
    case 1: RenderMusicStyle1(); break;
    case 2: RenderMusicStyle2(); break;
    case 3: RenderMusicStyle3(); break;
    case 4: RenderMusicStyle4(); break;
    case 5: RenderMusicStyle5(); break;
    case 6: RenderMusicStyle6(); break;
    default: break;
    }
}

// Each band is read and set to 0 in one atomic exchange, so a value written afterwards is kept for
// the next frame and none is used twice. A band with no new value reads as silence. A style
// therefore calls this once per frame and works on the copy.
std::array<int32_t, kMusicBandCount> CKeyboardLightEngine::TakeBands() {
    std::array<int32_t, kMusicBandCount> bands{};
    for (std::size_t i = 0; i < bands.size(); ++i)
        bands[i] = std::atomic_ref<int32_t>(f_.bands[i]).exchange(0, std::memory_order_relaxed);
    return bands;
}

LightRgb CKeyboardLightEngine::Foreground(uint8_t hue) const {
    if (light::Load(f_.audio.SevenColorFlags) != 0)
        return ColorWheelTable[hue];
    return {light::Load(f_.audio.FgColorR), light::Load(f_.audio.FgColorG), light::Load(f_.audio.FgColorB)};
}

LightRgb CKeyboardLightEngine::Background() const {
    return {light::Load(f_.audio.BkColorR), light::Load(f_.audio.BkColorG), light::Load(f_.audio.BkColorB)};
}

// The LED keeps its level while the LED at the given cell still has at least limit, and fades
// otherwise. The styles pass the neighbour towards the tip of the bar, so a falling bar goes dark
// from the tip inwards. A cell outside the matrix, such as column -1, or one without an LED means
// fade.
void CKeyboardLightEngine::HoldOrFade(int led, int column, int row, uint8_t limit) {
    const bool inside = column >= 0 && column < kMatrixColumns && row >= 0 && row < kMatrixRows;
    const uint8_t holder = inside ? KeyboardKeyMatrix[column][row] : kNoLed;
    if (holder == kNoLed || Level(holder) < limit)
        Fade(led, kMusicFade);
}

void CKeyboardLightEngine::PaintLit(int led, uint8_t hue) {
    SetLevel(led, 255);
    Paint(led, Foreground(hue), light::Scaled(Bright(), 255));
}

void CKeyboardLightEngine::PaintUnlit(int led, uint8_t hue) {
    const uint8_t level = Level(led);
    if (level < kLitLimit)
        Paint(led, Background(), Bright());
    else
        Paint(led, Foreground(hue), light::Scaled(Bright(), level));
}

void CKeyboardLightEngine::PaintMusicLed(int led, bool lit, uint8_t hue) {
    if (lit)
        PaintLit(led, hue);
    else
        PaintUnlit(led, hue);
}

void CKeyboardLightEngine::RenderMusicStyle0() {
    Snapshot();
    const auto bands = TakeBands();
    uint8_t hue = StepEffect(192);
    for (int c = 0; c < kMatrixColumns; ++c) {
        // First lit row of the bar, which grows up from the bottom: silence gives 7 and lights
        // nothing, level 1000 gives 4 and lights rows 4 and 5, level 2000 gives 1. Height is used
        // unclamped, so still louder bands can light row 0 too.
        const int64_t h = (Height(bands[c]) + 100) * 6 / 600;
        hue = Advance(hue, 10);
        for (int r = 0; r < kMatrixRows; ++r) {
            const uint8_t led = KeyboardKeyMatrix[c][r];
            if (led >= kMatrixLedLimit)
                continue;
            HoldOrFade(led, c, r - 1);
            PaintMusicLed(led, r >= h, hue);
        }
    }
}

void CKeyboardLightEngine::RenderMusicStyle1() {
    Snapshot();
    const auto bands = TakeBands();
    const uint8_t step = StepEffect(192);
    const uint8_t colorStep = light::StepCyclic(info_.Fx, kMusicBandCount, light::Load(f_.colorStep), 1);
    light::Store(f_.colorStep, colorStep);
    int t = colorStep;
    for (int i = 0; i < kMatrixRows; ++i) {
        // The left bars read bands three apart from a start that is stored between frames, the
        // right bars the fixed bands 1, 3, 5 and so on up to 11.
        t = (t + 3) % kMusicBandCount;
        // Both bars grow outwards from the middle. At level 1000 both values are 8, which lights
        // column 8 on the left and columns 9 to 13 on the right; silence gives 14 and lights
        // neither side.
        const int64_t left = (ClampedHeight(bands[t]) + 100) * 12 / 600;
        const int64_t right = (ClampedHeight(bands[2 * i + 1]) + 100) * 12 / 600;
        uint8_t hue = step;
        for (int j = 0; j < kMatrixColumns; ++j) {
            hue = Advance(hue, 7);
            const uint8_t led = KeyboardKeyMatrix[j][i];
            if (led >= kMatrixLedLimit)
                continue;
            if (j <= 8) {
                HoldOrFade(led, j - 1, i);
                PaintMusicLed(led, j >= left, hue);
            } else {
                HoldOrFade(led, j < 21 ? j + 1 : -1, i);
                PaintMusicLed(led, j - 9 <= 12 - right, hue);
            }
        }
    }
}

void CKeyboardLightEngine::RenderMusicStyle2() {
    Snapshot();
    // Lighting comes before spreading, so that the cells marked now are shown before the marks
    // move on. No bands are taken in this style.
    LightRippleKeys();
    SpreadRipple();
    for (int led = 0; led < kKeyboardLedCount; ++led) {
        Fade(led, kMusicFade);
        const uint8_t index = light::StepCyclic(1, 192, ColorIndex(led), 9);
        SetColorIndex(led, index);
        const uint8_t level = Level(led);
        if (level > 9)
            Paint(led, Foreground(index), light::Scaled(Bright(), level));
        else
            Paint(led, Background(), Bright());
    }
}

void CKeyboardLightEngine::RenderMusicStyle3() {
    Snapshot();
    const auto bands = TakeBands();
    int64_t sum = 0;
    for (int32_t band : bands)
        sum += ClampedHeight(band);
    // lit is larger the quieter it is: silence gives 20 and no diagonal passes the test below, a
    // mean height of 300 gives 10 and lights ten, and one of 240 gives 8 and lights all 12.
    const int64_t lit = sum / kMusicBandCount * 20 / 600;
    uint8_t hue = StepEffect(192, static_cast<uint8_t>(lit));
    for (int d = 0; d < 12; ++d) {
        hue = Advance(hue, 9);
        for (uint8_t cell : KeyboardDiagonals[d]) {
            const uint8_t led = FindLedIndex(cell);
            if (led == kNoLed)
                continue;
            if (d < 20 - lit) {
                SetLevel(led, 255);
                Paint(led, ColorWheelTable[hue], light::Scaled(Bright(), 255));
            } else {
                Fade(led, 0);
                if (static_cast<std::size_t>(led) < f_.leds.size())
                    light::SetBrightness(f_.leds[led], light::Scaled(Bright(), Level(led)));
            }
        }
    }
}

void CKeyboardLightEngine::RenderMusicStyle4() {
    Snapshot();
    const auto bands = TakeBands();
    StepEffect(192);
    int t = light::Load(f_.colorStep);
    for (int i = 0; i < kMatrixColumns; ++i) {
        t = (t + 1) % kMusicBandCount;
        const int64_t h = (Height(bands[t]) + 100) * 6 / 600;
        const uint8_t bottom = KeyboardKeyMatrix[i][kMatrixRows - 1];
        if (bottom >= kMatrixLedLimit)
            continue;
        int32_t& flag = f_.columnFlags[i];
        // The flag lets a column set one LED to 255 and then blocks the rows below it. It is
        // released on a later frame once the bottom LED is under 10, so a hit on the bottom row
        // must fade before the next one.
        if (light::Load(flag) != 0 && Level(bottom) < kLitLimit)
            light::Store(flag, 0);
        for (int r = 0; r < kMatrixRows; ++r) {
            const uint8_t led = KeyboardKeyMatrix[i][r];
            if (led >= kMatrixLedLimit)
                continue;
            HoldOrFade(led, i, r - 1, 5);
            const uint8_t level = Level(led);
            if (level < kLitLimit)
                Paint(led, Background(), Bright());
            else
                Paint(led, Foreground(ColorIndex(led)), light::Scaled(Bright(), level));
            // This comes after painting, so the new level shows from the next frame on.
            if (r >= h && light::Load(flag) == 0) {
                SetLevel(led, 255);
                light::Store(flag, 1);
            }
        }
    }
}

void CKeyboardLightEngine::RenderMusicStyle5() {
    Snapshot();
    const auto groups = BandGroups(TakeBands(), std::array<int, 6>{2, 3, 3, 4, 5, 7});
    const uint8_t step = StepEffect(192);
    for (int i = 0; i < kMatrixRows; ++i) {
        // The bottom row takes the first group. Silence gives -3 and lights nothing; a group value
        // of 1000 gives 8 and lights columns 0 to 8.
        const int64_t w = 23 - (ClampedHeight(groups[5 - i]) + 100) * 23 / 600;
        uint8_t hue = step;
        for (int j = 0; j < kMatrixColumns; ++j) {
            hue = Advance(hue, 3);
            const uint8_t led = KeyboardKeyMatrix[j][i];
            if (led >= kMatrixLedLimit)
                continue;
            HoldOrFade(led, j < 21 ? j + 1 : -1, i);
            PaintMusicLed(led, j <= w, hue);
        }
    }
}

void CKeyboardLightEngine::RenderMusicStyle6() {
    Snapshot();
    const auto groups = BandGroups(TakeBands(), std::array<int, 6>{2, 2, 3, 4, 5, 5});
    const uint8_t step = StepEffect(192);
    const bool wheel = light::Load(f_.audio.SevenColorFlags) != 0;
    for (int i = 0; i < kMatrixRows; ++i) {
        // A group value of 1000 gives 11: odd rows light columns 0 to 12 from the left, even rows
        // 11 to 22 from the right.
        const int64_t w = ClampedHeight(groups[i]) * 23 / 600;
        uint8_t hue = step;
        for (int j = 0; j < kMatrixColumns; ++j) {
            const uint8_t led = KeyboardKeyMatrix[j][i];
            if (led >= kMatrixLedLimit)
                continue;
            bool lit;
            if (i % 2 == 1) {
                HoldOrFade(led, j < 21 ? j + 1 : -1, i);
                lit = j <= 23 - w;
            } else {
                HoldOrFade(led, j > 1 ? j - 1 : -1, i);
                lit = j >= w;
            }
            // The hue moves on just over LEDs that show the foreground, using the same limit as
            // PaintUnlit, so dark ones leave no jump in the gradient.
            if (wheel && (lit || Level(led) >= kLitLimit))
                hue = Advance(hue, 2);
            PaintMusicLed(led, lit, hue);
        }
    }
}

void CKeyboardLightEngine::RenderScreenColor() {
    Snapshot();
    const LightRgb mean{static_cast<uint8_t>(light::Load(f_.screen[0])), static_cast<uint8_t>(light::Load(f_.screen[1])),
                        static_cast<uint8_t>(light::Load(f_.screen[2]))};
    for (int led = 0; led < kKeyboardLedCount; ++led)
        Paint(led, mean, Bright());
}
