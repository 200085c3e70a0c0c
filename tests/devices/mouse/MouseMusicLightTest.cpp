// The mouse's music mode: the four styles over the band levels, and the music input that feeds
// them and starts ripples.
#include <gtest/gtest.h>

#include "tests/devices/mouse/MouseLightRig.h"

namespace {

using lighttest::MouseLightRig;
using lighttest::Word;

// The two colours differ in all three parts, so a foreground LED cannot pass for a background one.
const LightRgb kFg{200, 100, 0};
const LightRgb kBk{0, 0, 60};

LightRgb Wheel(int index) { return ColorWheelTable[static_cast<std::size_t>(index)]; }

void SetBands(MouseLightRig& rig, int32_t level) {
    for (int b = 0; b < kMouseBandCount; ++b)
        rig.Band(b) = level;
}

// Goes through the engine, unlike SetBands, so it can also start ripples. The count of 500 is far
// above the nine values in the array; the engine's own limit keeps the read inside it.
void Input(MouseLightRig& rig, int32_t level) {
    std::array<int32_t, kMouseBandCount> values;
    values.fill(level);
    rig.engine.SetAudioSpectrum(values.data(), 500);
}

// Both outer columns must hold exactly 0x02, bit 1 alone, so a ripple that has moved on or a
// second one beside it does not match.
bool RipplesAtTheBottomRowEnds(const CMouseLightEngine& engine) {
    return engine.RippleColumn(CMouseLightEngine::UpLeft, 0) == 0x02 &&
           engine.RippleColumn(CMouseLightEngine::UpLeft, 6) == 0x02;
}

TEST(MouseMusicBars, LoudBandLightsPositionsTwoToSevenOfItsBar) {
    MouseLightRig rig;
    rig.SetMusic(0, kFg, kBk);
    rig.Band(1) = 2000;
    rig.Frame();
    // A level of 255 scales the full brightness to 255 * 255 / 256 = 254, not 255, because the
    // division is by 256.
    for (int led : {4, 3, 2, 1, 0})
        EXPECT_EQ(rig.Led(led), Word(kFg, 255 * 255 / 256)) << led;
    // The level array has more slots than the page has LEDs, so the engine must skip slot 15 when
    // it writes colours.
    EXPECT_EQ(rig.levels[15], 255) << "position 7 is lit but the page has no LED 15";
    for (int led : {6, 5, 13, 12, 7, 14})
        EXPECT_EQ(rig.Led(led), Word(kBk, 255)) << led;
    EXPECT_EQ(rig.Band(1), 0) << "the frame takes the band levels";
    rig.Frame();
    // An unlit position loses 40 per frame: 255 becomes 215, and 255 * 215 / 256 gives brightness
    // 214.
    EXPECT_EQ(rig.Led(4), Word(kFg, 255 * 215 / 256)) << "the bar falls back from its top";
    EXPECT_EQ(rig.Led(3), Word(kFg, 255 * 255 / 256)) << "held while the position below is lit";
}

TEST(MouseMusicBars, BandPairMovesOnEveryTenthFrame) {
    MouseLightRig rig;
    rig.SetMusic(0, kFg, kBk);
    // The step is checked before the frame is counted, so after ten frames the counter stands at
    // 10 and the step has not moved. The eleventh frame moves the step and leaves the counter at
    // 1.
    rig.Frame(10);
    EXPECT_EQ(rig.colorStep, 0);
    EXPECT_EQ(rig.engineByte, 10);
    rig.Band(3) = 2000;
    rig.Frame();
    EXPECT_EQ(rig.colorStep, 1);
    EXPECT_EQ(rig.engineByte, 1);
    EXPECT_EQ(rig.Led(10), Word(kFg, 255 * 255 / 256)) << "bar 1 now shows band 3";
    EXPECT_EQ(rig.Led(1), Word(kBk, 255));
}

TEST(MouseMusicBars, ColourStepPastTheBandsIsBounded) {
    MouseLightRig rig;
    rig.SetMusic(0, kFg, kBk);
    rig.colorStep = 200;
    // 200 % 9 is 2, and the first bar shows the band after the step, so band 3 has to light it.
    // Without the modulo the step would index past the bands.
    rig.Band(200 % kMouseBandCount + 1) = 2000;
    rig.Frame();
    EXPECT_EQ(rig.Led(2), Word(kFg, 255 * 255 / 256));
}

TEST(MouseMusicMeter, SilencePaintsTheBackground) {
    MouseLightRig rig;
    rig.SetMusic(1, kFg, kBk);
    rig.Frame();
    for (int led = 0; led < 15; ++led)
        EXPECT_EQ(rig.Led(led), Word(kBk, 255)) << led;
}

TEST(MouseMusicMeter, LoudInputLightsEveryStep) {
    MouseLightRig rig;
    rig.SetMusic(1, kFg, kBk);
    SetBands(rig, 2000);
    rig.Frame();
    for (int led = 0; led < 15; ++led) {
        // This style paints lit LEDs at the full 255, where the bars scale to 254.
        EXPECT_EQ(rig.Led(led), Word(kFg, 255)) << led;
        EXPECT_EQ(rig.levels[static_cast<std::size_t>(led)], 255) << led;
    }
}

TEST(MouseMusicMeter, HalfLevelsLightTheMiddleSteps) {
    MouseLightRig rig;
    rig.SetMusic(1, kFg, kBk);
    SetBands(rig, 1000);
    rig.Frame();
    // Level 1000, half of the loud 2000, lights seven of the fifteen LEDs; the other eight keep
    // the background.
    for (int led : {14, 3, 10, 2, 11, 4, 9})
        EXPECT_EQ(rig.Led(led), Word(kFg, 255)) << led;
    for (int led : {1, 12, 5, 8, 0, 13, 6, 7})
        EXPECT_EQ(rig.Led(led), Word(kBk, 255)) << led;
}

TEST(MouseMusicMeter, WheelHueStepsOverEveryCell) {
    MouseLightRig rig;
    // The last argument switches the style to the colour wheel, so kFg is not painted although it
    // is passed. Each cell has its own wheel entry: 1 for LED 14, 6 for LED 3, 24 for LED 7.
    rig.SetMusic(1, kFg, kBk, 1);
    SetBands(rig, 2000);
    rig.Frame();
    EXPECT_EQ(rig.Led(14), Word(Wheel(1), 255));
    EXPECT_EQ(rig.Led(3), Word(Wheel(6), 255));
    EXPECT_EQ(rig.Led(7), Word(Wheel(24), 255));
}

TEST(MouseMusicColumns, LoudInputLightsAllSevenColumns) {
    MouseLightRig rig;
    rig.SetMusic(3, kFg, kBk);
    SetBands(rig, 2000);
    rig.Frame();
    // LEDs of one column share one wheel entry, and this style takes the wheel without being asked
    // to by SetMusic.
    for (int led : {6, 7, 14})
        EXPECT_EQ(rig.Led(led), Word(Wheel(9), 255 * 255 / 256)) << led;
    for (int led : {0, 13})
        EXPECT_EQ(rig.Led(led), Word(Wheel(63), 255 * 255 / 256)) << led;
}

TEST(MouseMusicColumns, UnlitColumnsFadeAndKeepTheirColour) {
    MouseLightRig rig;
    rig.SetMusic(3, kFg, kBk);
    SetBands(rig, 1000);
    const LightRgb kept{1, 2, 3};
    rig.leds[2] = Word(kept, 255);
    // The level falls by 40 to 160, so LED 2 is painted at 255 * 160 / 256 = 159 in the colour it
    // already had.
    rig.levels[2] = 200;
    rig.Frame();
    EXPECT_EQ(rig.Led(3), Word(Wheel(40), 255 * 255 / 256)) << "columns 0-3 light";
    EXPECT_EQ(rig.Led(2), Word(kept, 255 * 160 / 256));
    EXPECT_EQ(rig.Led(11), Word({0, 0, 0}, 0));
}

TEST(MouseMusicColumns, SilenceLightsNoColumn) {
    MouseLightRig rig;
    rig.SetMusic(3, kFg, kBk);
    rig.Frame();
    // Each level slot must be zero, including those with no LED on the page.
    EXPECT_EQ(rig.levels, (std::array<uint8_t, kMouseLightSlots>{}));
}

TEST(MouseMusicStyles, OtherStylesLeaveTheFrame) {
    for (uint8_t style : {2, 4, 6, 7, 255}) {
        MouseLightRig rig;
        rig.SetMusic(style, kFg, kBk);
        // Every LED gets its own value, so even a frame that painted a single LED would show in
        // the comparison.
        for (std::size_t led = 0; led < rig.leds.size(); ++led)
            rig.leds[led] = Word({static_cast<uint8_t>(led), 1, 2}, 3);
        const std::vector<uint32_t> before = rig.leds;
        SetBands(rig, 2000);
        rig.Frame(3);
        // Cast to int because a uint8_t would be printed as a character.
        EXPECT_EQ(rig.leds, before) << int(style);
        // A style that draws nothing does not take the bands either; the bar style would have set
        // them to zero.
        EXPECT_EQ(rig.Band(0), 2000) << int(style);
    }
}

TEST(MouseMusicInput, CopiesTheBandsAndOnlyWhatWasPassed) {
    MouseLightRig rig;
    // The bands are copied outside the music mode too.
    rig.SetLight(0, 0);
    const int32_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    rig.engine.SetAudioSpectrum(values, 500);
    for (int b = 0; b < kMouseBandCount; ++b)
        EXPECT_EQ(rig.Band(b), b + 1) << b;
    EXPECT_EQ(rig.screen[15], 0) << "nine bands only";
    SetBands(rig, 0);
    // A count of 3 fills bands 0 to 2 and leaves the rest as they were.
    rig.engine.SetAudioSpectrum(values, 3);
    EXPECT_EQ(rig.Band(2), 3);
    EXPECT_EQ(rig.Band(3), 0);
    // A negative count or a null array must write nothing, and the null must not be read.
    rig.engine.SetAudioSpectrum(values, -5);
    rig.engine.SetAudioSpectrum(nullptr, 9);
    EXPECT_EQ(rig.Band(3), 0);
}

TEST(MouseMusicInput, LoudInputStartsRipplesAtTheEighthFrame) {
    MouseLightRig rig;
    rig.SetMusic(5, kFg, kBk);
    // The accumulator is one for the whole program: run it to its reset first.
    for (int i = 0; i < 8 && !RipplesAtTheBottomRowEnds(rig.engine); ++i)
        Input(rig, 2000);
    ASSERT_TRUE(RipplesAtTheBottomRowEnds(rig.engine));
    // Clears the ripple just seen, so that the next match can only come from a new one. The
    // accumulator was already reset when that ripple started, so seven loud inputs are too few and
    // the eighth starts the next.
    rig.engine.ResetLightEffects();
    for (int i = 0; i < 7; ++i)
        Input(rig, 2000);
    EXPECT_EQ(rig.engine.RippleColumn(CMouseLightEngine::UpLeft, 0), 0);
    EXPECT_EQ(rig.Band(0), 0) << "the input takes the bands in this style";
    Input(rig, 2000);
    EXPECT_TRUE(RipplesAtTheBottomRowEnds(rig.engine));
}

TEST(MouseMusicInput, SilenceAndNegativeLevelsAccumulateNothing) {
    MouseLightRig rig;
    rig.SetMusic(5, kFg, kBk);
    for (int i = 0; i < 8 && !RipplesAtTheBottomRowEnds(rig.engine); ++i)
        Input(rig, 2000);
    // From here the accumulator stands at zero and no ripple is left over.
    rig.engine.ResetLightEffects();
    for (int i = 0; i < 100; ++i)
        Input(rig, 0);
    EXPECT_EQ(rig.engine.RippleColumn(CMouseLightEngine::UpLeft, 0), 0);
    // A level below 0 is no sound either; it does not hold the next ripple back.
    for (int i = 0; i < 100; ++i)
        Input(rig, -100000);
    // Had the negative levels been summed, the total would lie far below zero and the eighth loud
    // input would not start a ripple.
    for (int i = 0; i < 7; ++i)
        Input(rig, 2000);
    EXPECT_EQ(rig.engine.RippleColumn(CMouseLightEngine::UpLeft, 0), 0);
    Input(rig, 2000);
    EXPECT_TRUE(RipplesAtTheBottomRowEnds(rig.engine));
}

TEST(MouseMusicInput, StartsNoRippleOutsideTheRippleStyle) {
    // One pair has the music mode with another style, the other has the ripple style in another
    // mode; both conditions must hold for a ripple. Twenty loud inputs are more than twice the
    // eight that would be enough.
    for (const auto& [mode, style] : {std::pair<uint8_t, uint8_t>{11, 0}, {5, 5}}) {
        MouseLightRig rig;
        rig.SetMusic(style, kFg, kBk);
        rig.state[1] = mode;
        for (int i = 0; i < 20; ++i)
            Input(rig, 2000);
        EXPECT_EQ(rig.engine.RippleColumn(CMouseLightEngine::UpLeft, 0), 0) << int(mode) << int(style);
        // Outside the ripple style the input leaves the bands in place for the frame to use.
        EXPECT_EQ(rig.Band(0), 2000);
    }
}

}  // namespace
