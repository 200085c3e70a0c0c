// The music styles on fixed band input.
#include <gtest/gtest.h>

#include "tests/devices/keyboard/KeyboardLightRig.h"

namespace {

using lighttest::KeyboardLightRig;
using lighttest::Word;

const LightRgb kForeground{200, 100, 50};
const LightRgb kBackground{1, 2, 3};

// Sets light mode 29, fills the audio record and resets the levels before a test writes its bands
// and runs a frame.
struct MusicRig : KeyboardLightRig {
    explicit MusicRig(uint8_t style, bool wheel = false) {
        SetLight(29, 0);
        lighttest::SetAudioLight(audio, style, kForeground, kBackground, wheel ? 1 : 0);
        engine.ResetAudioLevels();
    }
    void Bands(int32_t level) { bands.fill(level); }
    // A lit LED carries the foreground at 254 and an unlit one the background at 255, so
    // brightness tells them apart as well as colour.
    bool Lit(int led) const { return Led(led) == Word(kForeground, 254); }
    bool Background(int led) const { return Led(led) == Word(kBackground, 255); }
};

TEST(KeyboardMusicLight, ColumnBarsRiseWithTheirBand) {
    MusicRig rig(0);
    // Band 5 alone is set: LED 87 lights and 67 does not. The frame leaves the band at zero, so a
    // second frame would need new input.
    rig.bands[5] = 1000;
    rig.Frame();
    EXPECT_TRUE(rig.Lit(87));
    EXPECT_TRUE(rig.Background(67));
    EXPECT_TRUE(rig.Background(3));
    EXPECT_EQ(rig.bands[5], 0);
}

TEST(KeyboardMusicLight, SilenceLetsBarsFadeTopFirst) {
    MusicRig rig(0);
    // LED 87 fades by 35, from 200 to 165, while 88 holds its 200 because 68 is still lit at 50.
    // The brightness shown is 255 * 200 / 256 = 199.
    rig.levels[87] = 200;
    rig.levels[88] = 200;
    rig.levels[68] = 50;
    rig.Frame();
    EXPECT_EQ(rig.levels[87], 165);
    EXPECT_EQ(rig.levels[88], 200);
    EXPECT_EQ(rig.Led(88), Word(kForeground, 255 * 200 / 256));
}

TEST(KeyboardMusicLight, DiagonalsLightByTheMeanHeight) {
    // More input does not mean more light here: 2000 lights all twelve diagonals, 5000 only the
    // first four. A new rig per case keeps levels and step from carrying over.
    const struct {
        int32_t level;
        int litDiagonals;
        uint8_t stepAfter;
    } cases[] = {{0, 0, 20}, {2000, 12, 0}, {5000, 4, 16}};
    for (const auto& c : cases) {
        MusicRig rig(3);
        rig.Bands(c.level);
        rig.Frame();
        for (int d = 0; d < 12; ++d) {
            const uint8_t led = CKeyboardLightEngine::FindLedIndex(KeyboardDiagonals[d][0]);
            EXPECT_EQ(rig.levels[led], d < c.litDiagonals ? 255 : 0) << c.level << " diagonal " << d;
        }
        EXPECT_EQ(rig.effectStep, c.stepAfter) << c.level;
    }
}

TEST(KeyboardMusicLight, DiagonalsOutOfReachKeepTheirColour) {
    MusicRig rig(3);
    // The level falls by 40 here, not by the 35 of the column bars, and the word keeps its own
    // colour while its brightness follows to 159.
    rig.leds[51] = Word({9, 8, 7}, 100);
    rig.levels[51] = 200;
    rig.Frame();
    EXPECT_EQ(rig.levels[51], 160);
    EXPECT_EQ(rig.Led(51), Word({9, 8, 7}, 255 * 160 / 256));
}

TEST(KeyboardMusicLight, RowBarsByBandGroups) {
    MusicRig silent(5);
    silent.Frame();
    for (int led : {120, 21, 41, 118})
        EXPECT_TRUE(silent.Background(led)) << led;
    MusicRig loud(5);
    loud.Bands(10000);
    loud.Frame();
    EXPECT_TRUE(loud.Lit(120));
    EXPECT_TRUE(loud.Background(21));
}

TEST(KeyboardMusicLight, AlternatingBarsInSilenceLightColumnZeroOfOddRows) {
    MusicRig rig(6);
    rig.Frame();
    EXPECT_TRUE(rig.Lit(120));
    EXPECT_TRUE(rig.Lit(122));
    EXPECT_TRUE(rig.Background(121));
    EXPECT_TRUE(rig.Background(21));
}

TEST(KeyboardMusicLight, DropsFireOnceUntilTheBottomFades) {
    MusicRig rig(4);
    rig.Bands(2000);
    rig.Frame();
    EXPECT_EQ(rig.levels[120], 255);
    EXPECT_EQ(rig.levels[121], 0);
    EXPECT_EQ(rig.levels[21], 255);
    EXPECT_EQ(rig.levels[13], 0);
    EXPECT_EQ(rig.columnFlags[0], 1);
    EXPECT_EQ(rig.levels[3], 0);
    // The bands are filled again so that the second frame gets the same input; with columnFlags[0]
    // already set it starts no second drop, and 121 stays dark.
    rig.Bands(2000);
    rig.Frame();
    EXPECT_EQ(rig.levels[120], 255);
    EXPECT_EQ(rig.levels[121], 0);
}

TEST(KeyboardMusicLight, TwoMetersPerRow) {
    MusicRig rig(1);
    rig.Bands(2000);
    rig.Frame();
    // Heights 2 on both sides: columns 2-8 of the left meter and 9-19 of the right one.
    EXPECT_TRUE(rig.Background(21));
    EXPECT_TRUE(rig.Lit(1));
    EXPECT_TRUE(rig.Lit(15));
    EXPECT_TRUE(rig.Lit(56));
    EXPECT_TRUE(rig.Background(37));
    EXPECT_EQ(rig.colorStep, 1);
}

TEST(KeyboardMusicLight, RipplesSpreadWithoutConsumingBands) {
    MusicRig rig(2);
    // Ripples come from StartRipple and not from the bands, so band 0 keeps its 77 where the
    // column bars would have zeroed theirs.
    rig.bands[0] = 77;
    rig.engine.StartRipple(51, 1);
    rig.Frame();
    EXPECT_EQ(rig.Led(51), Word(kForeground, 255 * 220 / 256));
    EXPECT_TRUE(rig.Background(0));
    EXPECT_EQ(rig.bands[0], 77);
}

TEST(KeyboardMusicLight, UnknownStyleLeavesTheFrame) {
    MusicRig rig(7);
    rig.leds[0] = 0xABCDEF01;
    rig.Bands(900);
    rig.Frame();
    EXPECT_EQ(rig.Led(0), 0xABCDEF01u);
    EXPECT_EQ(rig.bands[0], 900);
}

}  // namespace
