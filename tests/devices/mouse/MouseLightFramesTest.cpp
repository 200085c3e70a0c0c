// Frames of the mouse's own light modes: for a light state and a number of generator runs, the
// LED words of a few LEDs.
#include <gtest/gtest.h>

#include "tests/devices/mouse/MouseLightRig.h"

namespace {

using lighttest::MouseLightRig;
using lighttest::Word;

// Checks the LED words painted by the wave mode (0) and the flow modes (5 and 9), with a table of
// cases and a few tests of the state carried between frames. The effect step moves on with each
// frame and shifts the wave or the wheel colours. In the flow modes a mark in the light pattern
// travels one entry per frame, lighting a column as it passes and leaving it to fade by 40 a
// frame.
const LightRgb kColour{10, 20, 30};

LightRgb Wheel(int index) { return ColorWheelTable[static_cast<std::size_t>(index)]; }

struct FrameCase {
    const char* name;
    uint8_t mode;
    uint8_t multi;
    uint8_t fx;
    uint8_t startStep;
    int patternMark;  // light pattern entry marked before the first frame, -1 none
    int frames;
    int led;
    uint32_t expected;
};

class MouseLightFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(MouseLightFrames, LedWordAfterFrames) {
    const FrameCase& c = GetParam();
    MouseLightRig rig;
    rig.SetLight(c.mode, c.multi, c.fx, kColour);
    // The step and the mark have to be in place before the first frame, which already uses both.
    rig.effectStep = c.startStep;
    if (c.patternMark >= 0)
        rig.pattern[static_cast<std::size_t>(c.patternMark)] = 1;
    rig.Frame(c.frames);
    EXPECT_EQ(rig.Led(c.led), c.expected) << std::hex << rig.Led(c.led);
}

// The wave sets columns 7 wheel entries apart: 2, then 9, up to 2 + 6 * 7 = 44 in the seventh. The
// flow sets them 12 apart, counted from the step plus 1, so step 190 gives the first column 190 +
// 1 + 12 = 203, which wraps at 192 to 11. A flow case without a mark expects brightness 0. Going
// backward, entry 7 is one past the last column, so its mark needs two frames to light LED 14.
INSTANTIATE_TEST_SUITE_P(
    Modes, MouseLightFrames,
    ::testing::Values(
        FrameCase{"WaveWheelFirstColumnTop", 0, 1, 1, 0, -1, 1, 0, Word(Wheel(2), 255)},
        FrameCase{"WaveWheelFirstColumnBottom", 0, 1, 1, 0, -1, 1, 13, Word(Wheel(2), 255)},
        FrameCase{"WaveWheelSecondColumn", 0, 1, 1, 0, -1, 1, 12, Word(Wheel(9), 255)},
        FrameCase{"WaveWheelLastColumnSide", 0, 1, 1, 0, -1, 1, 14, Word(Wheel(44), 255)},
        FrameCase{"WaveWheelBackwardWraps", 0, 1, 0, 0, -1, 1, 0, Word(Wheel(0), 255)},
        FrameCase{"WaveSingleWrapsToStart", 0, 0, 1, 95, -1, 1, 0, Word(kColour, 255 * 24 / 256)},
        FrameCase{"WaveSingleSecondColumn", 0, 0, 1, 95, -1, 1, 12, Word(kColour, 255 * 45 / 256)},
        FrameCase{"FlowHeadColumn", 5, 0, 1, 0, 0, 1, 13, Word(kColour, 255 * 215 / 256)},
        FrameCase{"FlowDarkColumn", 5, 0, 1, 0, 0, 1, 12, Word(kColour, 0)},
        FrameCase{"FlowHeadMovesOn", 5, 0, 1, 0, 0, 2, 12, Word(kColour, 255 * 215 / 256)},
        FrameCase{"FlowTailFades", 5, 0, 1, 0, 0, 2, 13, Word(kColour, 255 * 175 / 256)},
        FrameCase{"FlowBackwardEntersRight", 9, 0, 0, 0, 7, 2, 14, Word(kColour, 255 * 215 / 256)},
        FrameCase{"FlowWheelStepsByTwelve", 9, 1, 1, 0, -1, 1, 1, Word(Wheel(25), 0)},
        FrameCase{"FlowWheelLastColumn", 9, 1, 1, 0, -1, 1, 7, Word(Wheel(85), 0)},
        FrameCase{"FlowWheelStepPassesTheWheel", 9, 1, 1, 190, -1, 1, 0, Word(Wheel(11), 0)}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(MouseLightModes, WaveStepsTheEffectStep) {
    MouseLightRig rig;
    rig.SetLight(0, 1);
    // 191 is the last step of the wheel wave, so one frame brings it round to 0.
    rig.effectStep = 191;
    rig.Frame();
    EXPECT_EQ(rig.effectStep, 0);
    rig.SetLight(0, 0);
    rig.effectStep = 200;
    rig.Frame();
    EXPECT_EQ(rig.effectStep, 0) << "a step past the wave table restarts it";
}

TEST(MouseLightModes, FlowWithALitEntryColumnKeepsEveryColumnsColour) {
    MouseLightRig rig;
    rig.SetLight(5, 1, 1);
    const LightRgb kept{1, 2, 3};
    rig.leds[3] = Word(kept, 99);
    // With the entry column lit in this frame, no wheel colours are written: LED 3 keeps its
    // colour and only its brightness goes from 99 to 0.
    rig.pattern[0] = 1;
    rig.Frame();
    EXPECT_EQ(rig.Led(3), Word(kept, 0));
    EXPECT_EQ(rig.Led(10), Word(kept, 0)) << "the column takes its top LED's colour";
    EXPECT_EQ(rig.Led(0), Word({0, 0, 0}, 255 * 215 / 256));
    EXPECT_EQ(rig.effectStep, 1 + 7 * 12) << "the effect step moves on all the same";
}

TEST(MouseLightModes, FlowPatternRunsBothWays) {
    MouseLightRig rig;
    rig.SetLight(5, 0, 1);
    rig.pattern[0] = 1;
    rig.Frame(3);
    EXPECT_EQ(rig.pattern[3], 1);
    EXPECT_EQ(rig.levels[2], 255 - 40);
    // The pattern carries over the change of direction: the mark waits at entry 3, so the first
    // backward frame lights that entry's column and moves the mark to 2.
    rig.SetLight(5, 0, 0);
    rig.Frame();
    EXPECT_EQ(rig.pattern[2], 1);
    EXPECT_EQ(rig.levels[3], 255 - 40);
}

}  // namespace
