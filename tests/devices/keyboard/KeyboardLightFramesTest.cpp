// Frames of the keyboard's light modes: for a light state and a number of generator runs, the
// LED words of a few LEDs.
#include <gtest/gtest.h>

#include "tests/devices/keyboard/KeyboardLightRig.h"

namespace {

using lighttest::KeyboardLightRig;
using lighttest::ScriptedRandom;
using lighttest::Word;

// Three different channel values, so that a swapped channel changes the LED word.
const LightRgb kColour{10, 20, 30};

// One row of the table below. A multi of 1 takes colours from the wheel and 0 uses kColour, an fx
// of 0 runs the mode backwards, and startStep is put into effectStep before the first frame.
struct FrameCase {
    const char* name;
    uint8_t mode;
    uint8_t multi;
    uint8_t fx;
    uint8_t startStep;
    int frames;
    int led;
    uint32_t expected;
};

// The index isn't checked, so callers must pass an entry the table has.
LightRgb Wheel(int index) { return ColorWheelTable[static_cast<std::size_t>(index)]; }

class KeyboardLightFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(KeyboardLightFrames, LedWordAfterFrames) {
    const FrameCase& c = GetParam();
    // Nothing hands this object to the rig: the engine's draws go to it while it is alive, which
    // keeps modes that pick at random repeatable.
    ScriptedRandom random;
    KeyboardLightRig rig;
    rig.SetLight(c.mode, c.multi, c.fx, kColour);
    // Set after SetLight and before the first frame, so a case can begin just short of a wrap
    // instead of running up to it.
    rig.effectStep = c.startStep;
    rig.Frame(c.frames);
    EXPECT_EQ(rig.Led(c.led), c.expected) << std::hex << rig.Led(c.led);
}

// Levels are written as the engine scales them, in integers: 255 * 24 / 256 is 23, and the top of
// a breath is 255 * 255 / 256, so 254 and not 255. The column wave moves seven wheel entries per
// column, from 2 in column 0 to 2 + 22 * 7 = 156 in column 22. The ordered flow moves five and
// wraps at 192, so 191 is followed by 4. The running light reaches position 109, LED 105, on frame
// 110.
INSTANTIATE_TEST_SUITE_P(
    Modes, KeyboardLightFrames,
    ::testing::Values(
        FrameCase{"ColumnWaveWheelFirstColumn", 1, 1, 1, 0, 1, 120, Word(Wheel(2), 255)},
        FrameCase{"ColumnWaveWheelSecondColumn", 1, 1, 1, 0, 1, 21, Word(Wheel(9), 255)},
        FrameCase{"ColumnWaveWheelLastColumn", 1, 1, 1, 0, 1, 41, Word(Wheel(156), 255)},
        FrameCase{"ColumnWaveSingleWrapsToStart", 1, 0, 1, 95, 1, 120, Word(kColour, 255 * 24 / 256)},
        FrameCase{"ColumnWaveSingleSecondColumn", 1, 0, 1, 95, 1, 21, Word(kColour, 255 * 45 / 256)},
        FrameCase{"ColumnGradientWheel", 2, 1, 1, 0, 1, 21, Word(Wheel(3), 255)},
        FrameCase{"ColumnGradientPulse", 2, 0, 1, 0, 1, 21, Word(kColour, 255 * 77 / 256)},
        FrameCase{"OrderedFlowBackwardSingle", 3, 0, 0, 0, 1, 15, Word(kColour, 255 * 22 / 256)},
        FrameCase{"OrderedFlowBackwardSingleNext", 3, 0, 0, 0, 1, 14, Word(kColour, 255 * 33 / 256)},
        FrameCase{"OrderedFlowBackwardWheel", 3, 1, 0, 0, 1, 15, Word(Wheel(191), 255)},
        FrameCase{"OrderedFlowBackwardWheelNext", 3, 1, 0, 0, 1, 14, Word(Wheel(4), 255)},
        FrameCase{"BreathingTop", 5, 0, 1, 0, 64, 51, Word(kColour, 255 * 255 / 256)},
        FrameCase{"BreathingWheelByColumn", 5, 1, 1, 0, 64, 51, Word(Wheel(70), 255 * 255 / 256)},
        FrameCase{"StaticWheelDiagonalZero", 6, 1, 1, 0, 1, 51, Word({38, 0, 255}, 255)},
        FrameCase{"StaticWheelLastDiagonal", 6, 1, 1, 0, 1, 118, Word(Wheel(6), 255)},
        FrameCase{"StaticSingleAllLeds", 6, 0, 1, 0, 1, 169, Word(kColour, 255)},
        FrameCase{"RowWaveSecondRow", 12, 0, 1, 0, 1, 21, Word(Wheel(26), 255)},
        FrameCase{"PresetColourDefault", 17, 0, 1, 0, 1, 169, Word({255, 0, 85}, 255)},
        FrameCase{"DiagonalWaveFirst", 18, 1, 1, 0, 1, 51, Word(Wheel(8), 255)},
        FrameCase{"DiagonalWaveSecond", 18, 1, 1, 0, 1, 30, Word(Wheel(15), 255)},
        FrameCase{"RunningLightHead", 21, 0, 1, 0, 1, 0, Word(kColour, 255 * 214 / 256)},
        FrameCase{"RunningLightLastPosition", 21, 0, 1, 0, 110, 105, Word(kColour, 255 * 214 / 256)},
        FrameCase{"PatternChaseWheelAtFullBrightness", 24, 1, 1, 0, 1, 0, Word(Wheel(3), 255)},
        FrameCase{"PatternChaseWheelUnlitLed", 24, 1, 1, 0, 1, 1, Word(Wheel(3), 255)},
        FrameCase{"PatternChaseSingleFades", 24, 0, 1, 0, 1, 0, Word(kColour, 255 * 250 / 256)},
        FrameCase{"PatternChaseSingleUnlit", 24, 0, 1, 0, 1, 1, Word(kColour, 0)}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(KeyboardLightModes, RunningLightPositionsPastTheOrderLightNothing) {
    KeyboardLightRig rig;
    rig.SetLight(21, 0, 1, kColour);
    // Position 66 is a gap in the running order. The frame lights no LED but still has to move the
    // step on, or the light would stall there.
    rig.effectStep = 66;
    rig.Frame();
    EXPECT_EQ(rig.effectStep, 67);
    for (int led = 0; led < kKeyboardLedCount; ++led)
        EXPECT_EQ(rig.levels[static_cast<std::size_t>(led)], 0) << led;
    rig.effectStep = 150;
    // Steps run from 0 to 170, so 21 frames from 150 come round to exactly 0. LED 0 is still dark
    // because position 0 is drawn by the next frame.
    rig.Frame(21);
    EXPECT_EQ(rig.effectStep, 0);
    EXPECT_EQ(rig.levels[0], 0);
    // Backwards, the step wraps from 0 to 170 before it counts down.
    rig.SetLight(21, 0, 0, kColour);
    rig.Frame();
    EXPECT_EQ(rig.effectStep, 170);
    rig.Frame();
    EXPECT_EQ(rig.effectStep, 169);
}

TEST(KeyboardLightModes, RainbowCycleKeepsNeighboursApart) {
    KeyboardLightRig rig;
    rig.SetLight(11, 0);
    // Phases are 33 * (led + 1), reduced to the range 1 to 192: LED 4 gets 165, LED 5 gets 198 -
    // 192 = 6, and LED 63 gets 192, not 0, as 33 * 64 is a multiple of 192. They must be set
    // before the first frame.
    rig.engine.InitRainbowPhases();
    EXPECT_EQ(rig.colorIndexes[0], 33);
    EXPECT_EQ(rig.colorIndexes[4], 165);
    EXPECT_EQ(rig.colorIndexes[5], 6);
    EXPECT_EQ(rig.colorIndexes[63], 192);
    rig.Frame();
    EXPECT_EQ(rig.Led(0), Word(Wheel(34), 255));
    // A phase of 192 steps to 0, while LED 0 goes from 33 to 34.
    EXPECT_EQ(rig.Led(63), Word(Wheel(0), 255));
    EXPECT_EQ(rig.Led(130), 0u);
    // The phase moves on even for an LED the mode doesn't show: 33 * 131 % 192 is 99, and one
    // frame makes it 100.
    EXPECT_EQ(rig.colorIndexes[130], static_cast<uint8_t>(33 * 131 % 192 + 1));
}

TEST(KeyboardLightModes, PresetColourFollowsTheSecondMode) {
    KeyboardLightRig rig;
    rig.SetLight(17, 0);
    // Presets 1 to 3 have colours of their own; 4 and 0xFF both fall back to wheel entry 174.
    const std::pair<uint8_t, int> presets[] = {{1, 25}, {2, 70}, {3, 95}, {4, 174}, {0xFF, 174}};
    for (const auto& [preset, entry] : presets) {
        rig.info.ZZCCLedMode = preset;
        rig.Frame();
        EXPECT_EQ(rig.Led(0), Word(Wheel(entry), 255)) << int(preset);
    }
}

TEST(KeyboardLightModes, PhasedBreathingStartsFromItsTable) {
    ScriptedRandom random;
    // One number for each LED that ends its breath on the first frame: 77 goes to LED 10 and 99 to
    // LED 115, which the walk reaches later.
    random.Script({77, 99});
    KeyboardLightRig rig;
    rig.SetLight(15, 1);
    rig.engine.InitPhasedBreathing();
    EXPECT_EQ(rig.levels[51], 185);
    EXPECT_EQ(rig.colorIndexes[51], 60);
    rig.Frame();
    EXPECT_EQ(rig.Led(21), Word(Wheel(6), 255 * 81 / 256));
    // Start levels of 192 and 190 pass the end at once and take a new colour, in walk order.
    EXPECT_EQ(rig.levels[10], 0);
    EXPECT_EQ(rig.Led(10), Word(Wheel(77), 0));
    EXPECT_EQ(rig.colorIndexes[115], 99);
    // Two draws in all show that LEDs still in mid-breath keep their colour.
    EXPECT_EQ(random.draws, 2);
}

TEST(KeyboardLightModes, ColumnBreathingPhasesAndColours) {
    KeyboardLightRig rig;
    rig.SetLight(22, 1);
    // Fills the phases and start colours that the frame below advances. LED 21, in the second
    // column, starts seven wheel entries on from LED 105, which starts at 0.
    rig.engine.InitColumnBreathing();
    EXPECT_EQ(rig.engine.Phase(105), 140);
    EXPECT_EQ(rig.colorIndexes[105], 0);
    EXPECT_EQ(rig.engine.Phase(21), 79);
    EXPECT_EQ(rig.engine.Phase(5), 58);
    EXPECT_EQ(rig.colorIndexes[5], 56);
    rig.Frame();
    EXPECT_EQ(rig.Led(21), Word(Wheel(7), 255 * 7 / 256));
    EXPECT_EQ(rig.Led(5), Word(Wheel(56), 255 * 61 / 256));
}

TEST(KeyboardLightModes, SparkleDrawsTwoNumbersPerPick) {
    ScriptedRandom random;
    // Numbers are used in pairs, position then colour: 36 and 50 put wheel entry 50 on LED 51, and
    // 38 and 100 put entry 100 on LED 0. Twelve draws make six picks, and once the script runs out
    // the draws give 0.
    random.Script({36, 50, 10, 1, 38, 100});
    KeyboardLightRig rig;
    rig.SetLight(10, 1);
    rig.Frame();
    EXPECT_EQ(random.draws, 12);
    EXPECT_EQ(rig.Led(51), Word(Wheel(50), 255 * 215 / 256));
    EXPECT_EQ(rig.Led(0), Word(Wheel(100), 255 * 215 / 256));
    // The remaining picks all name position 0 (LED 48) with colour 0.
    EXPECT_EQ(rig.Led(48), Word(Wheel(0), 255 * 215 / 256));
}

TEST(KeyboardLightModes, ScreenColourTakesTheLowByteOfEachMean) {
    KeyboardLightRig rig;
    rig.SetLight(30, 0, 1, kColour, 3);
    // Only the low byte is kept, so 300 shows as 300 - 256 = 44 and isn't capped at 255.
    rig.screen[0] = 300;
    rig.screen[1] = 20;
    rig.screen[2] = 40;
    // The fourth value has no part in the colour, which comes from the first three. Brightness 3
    // gives the level 195.
    rig.screen[3] = 99;
    rig.Frame(2);
    EXPECT_EQ(rig.Led(0), Word({44, 20, 40}, 195));
    EXPECT_EQ(rig.Led(169), Word({44, 20, 40}, 195));
}

TEST(KeyboardLightModes, CustomColoursKeepTheirColourAndTakeTheLevel) {
    KeyboardLightRig rig;
    rig.SetLight(20, 0, 1, kColour, 0);
    rig.leds[5] = Word({1, 2, 3}, 77);
    rig.leds[130] = Word({4, 5, 6}, 77);
    // Brightness 0 clears the level but leaves the colour bytes in place, which lets brightness 4
    // bring {1, 2, 3} back. LED 130 keeps its level of 77 throughout, as the mode doesn't reach
    // it.
    rig.Frame();
    EXPECT_EQ(rig.Led(5), Word({1, 2, 3}, 0));
    rig.info.Light = 4;
    rig.Frame();
    EXPECT_EQ(rig.Led(5), Word({1, 2, 3}, 255));
    EXPECT_EQ(rig.Led(130), Word({4, 5, 6}, 77));
}

TEST(KeyboardLightModes, MatrixLoopsLeaveLedsPastTheMatrixAlone) {
    KeyboardLightRig rig;
    rig.SetLight(1, 1);
    // A marker no generator would produce by chance, on an LED the matrix loops must stop short
    // of.
    rig.leds[126] = 0x12345678;
    rig.Frame();
    EXPECT_EQ(rig.Led(126), 0x12345678u);
}

TEST(KeyboardLightModes, ShortLedListIsNeverWrittenPastItsEnd) {
    KeyboardLightRig rig;
    // Only the LED list shrinks. Levels and colour indexes keep kKeyboardLedCount entries, so
    // generators have to bound their LED writes by the list itself.
    rig.leds.assign(10, 0);
    for (uint8_t mode = 1; mode <= 30; ++mode) {
        // Odd modes run with the wheel and even ones with the single colour.
        rig.SetLight(mode, mode % 2);
        rig.Frame(3);
    }
    EXPECT_EQ(rig.leds.size(), 10u);
}

}  // namespace
