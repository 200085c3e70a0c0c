// Frames of the headset's and the mouse pad's own light modes: the wave, the flow and the
// mirrored flow, with the pattern operations the flows step.
#include <gtest/gtest.h>

#include <numeric>

#include "tests/devices/headset/HeadsetPadLightRig.h"

namespace {

using padlighttest::HeadsetPadLightRig;
using padlighttest::kUnwritten;
using padlighttest::Word;

constexpr auto kHeadset = HeadsetPadKind::Headset;
constexpr auto kPad = HeadsetPadKind::MousePad;
// The three channels differ, so a swapped channel order would change the expected word.
const LightRgb kColour{10, 20, 30};

// The index is not wrapped here. The backward case asks for entry 192, so the table must reach one
// entry past the 192 steps of a full turn.
LightRgb Wheel(int index) { return ColorWheelTable[static_cast<std::size_t>(index)]; }
// Scales a wave entry at full brightness. The integer division rounds down as the engine's does,
// so the expected words match exactly.
int Wave(int index) { return 255 * WaveTable[static_cast<std::size_t>(index)] / 256; }

// One row of the wave table: a nonzero multi takes colours from the wheel, zero uses the one set
// colour; fx 1 runs forward and 0 backward.
struct WaveCase {
    const char* name;
    HeadsetPadKind kind;
    uint8_t multi;
    uint8_t fx;
    uint8_t startStep;
    int frames;
    int led;
    uint32_t expected;
};

// The parametrised cases register as Frames/HeadsetPadWave, so the plain tests below can use the
// bare suite name without a clash.
class HeadsetPadWave : public ::testing::TestWithParam<WaveCase> {};

TEST_P(HeadsetPadWave, LedWordAfterFrames) {
    const WaveCase& c = GetParam();
    HeadsetPadLightRig rig(c.kind);
    rig.SetLight(0, c.multi, c.fx, kColour);
    rig.effectStep = c.startStep;
    rig.Frame(c.frames);
    EXPECT_EQ(rig.Led(c.led), c.expected) << std::hex << rig.Led(c.led);
}

// A wheel entry is the moved step plus the LED's spacing, wrapped at 192, plus one. The headset's
// LED 12 gives 1 + 12 * 16 = 193, wrapped to 1, so entry 2; backward from 0 the step becomes 191
// and LED 0 gets entry 192. A tone wraps at 96: the headset's LED 12 gives 3 + 120 = 123, so entry
// 27.
INSTANTIATE_TEST_SUITE_P(
    Frames, HeadsetPadWave,
    ::testing::Values(
        // Wheel: the step moves by one, neighbours lie 16 (headset) or 7 (pad) entries apart.
        WaveCase{"HeadsetWheelFirstLed", kHeadset, 1, 1, 0, 1, 0, Word(Wheel(2), 255)},
        WaveCase{"HeadsetWheelSecondLed", kHeadset, 1, 1, 0, 1, 1, Word(Wheel(18), 255)},
        WaveCase{"HeadsetWheelLastLedWraps", kHeadset, 1, 1, 0, 1, 12, Word(Wheel(2), 255)},
        WaveCase{"HeadsetWheelThirdFrame", kHeadset, 1, 1, 0, 3, 1, Word(Wheel(20), 255)},
        WaveCase{"HeadsetWheelBackwardStartsPastTheCircle", kHeadset, 1, 0, 0, 1, 0, Word(Wheel(192), 255)},
        WaveCase{"HeadsetWheelBackwardSecondLed", kHeadset, 1, 0, 0, 1, 1, Word(Wheel(16), 255)},
        WaveCase{"PadWheelSecondLed", kPad, 1, 1, 0, 1, 1, Word(Wheel(9), 255)},
        WaveCase{"PadWheelLastLed", kPad, 1, 1, 0, 1, 14, Word(Wheel(100), 255)},
        // One colour: the headset steps by three with neighbours 10 entries apart, the pad by one
        // with neighbours 7 apart and one entry ahead.
        WaveCase{"HeadsetToneFirstLed", kHeadset, 0, 1, 0, 1, 0, Word(kColour, Wave(3))},
        WaveCase{"HeadsetToneLastLedWraps", kHeadset, 0, 1, 0, 1, 12, Word(kColour, Wave(27))},
        WaveCase{"HeadsetToneWrapsToStart", kHeadset, 0, 1, 93, 1, 0, Word(kColour, Wave(0))},
        WaveCase{"HeadsetToneBackward", kHeadset, 0, 0, 0, 1, 0, Word(kColour, Wave(93))},
        WaveCase{"PadToneStepNinetyFiveFirstLed", kPad, 0, 1, 94, 1, 0, Word(kColour, Wave(0))},
        WaveCase{"PadToneStepNinetyFiveSecondLed", kPad, 0, 1, 94, 1, 1, Word(kColour, Wave(7))},
        WaveCase{"PadToneLastLed", kPad, 0, 1, 0, 1, 14, Word(kColour, Wave(2 + 98 - 96))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadsetPadWave, LightLevelPastTheTableIsTheBrightest) {
    HeadsetPadLightRig rig(kHeadset);
    rig.SetLight(0, 1, 1, kColour, 9);
    rig.Frame();
    EXPECT_EQ(rig.Led(0), Word(Wheel(2), 255));
}

TEST(HeadsetPadWave, DimLevelScalesTheTone) {
    HeadsetPadLightRig rig(kPad);
    rig.SetLight(0, 0, 1, kColour, 2);
    // The step moves to 95 and the pad reads one entry ahead, so LED 0 wraps to wave entry 0.
    // Light level 2 scales by 135 in place of 255 and leaves the colour bytes alone.
    rig.effectStep = 94;
    rig.Frame();
    EXPECT_EQ(rig.Led(0), Word(kColour, 135 * WaveTable[0] / 256));
}

// ---- Mirrored flow ----

TEST(HeadsetPadMirrorFlow, WritesThePairsWithinTheLedCountAndLeavesLedZero) {
    // No level is lit, so the written LEDs carry the colour at brightness 0. That still differs
    // from the fill value, which shows that LED 0 belongs to no pair.
    for (HeadsetPadKind kind : {kHeadset, kPad}) {
        HeadsetPadLightRig rig(kind);
        rig.SetLight(7, 0, 1, kColour);
        rig.Frame();
        EXPECT_EQ(rig.Led(0), kUnwritten);
        for (int led = 1; led < padlighttest::LedCountOf(kind); ++led)
            EXPECT_EQ(rig.Led(led), Word(kColour, 0)) << led;
    }
}

// The counter starts at 0, so the first pattern step comes on the third frame and later ones on
// every second. That step sets level 1 to 255 before it rotates the pattern, and the fade of 40
// follows in the same frame.
TEST(HeadsetPadMirrorFlow, PatternLevelsLightTheirPairEverySecondCall) {
    HeadsetPadLightRig rig(kPad);
    rig.SetLight(7, 0, 1, kColour);
    rig.pattern[1] = 1;
    rig.Frame(2);
    EXPECT_EQ(rig.levels[1], 0);
    EXPECT_EQ(rig.engine.FlowStepCounter(), 2);
    rig.Frame();
    // Level 1 lit at 255 fades once to 215 and drives pair (2, 13); the pattern rotated left.
    EXPECT_EQ(rig.levels[1], 215);
    EXPECT_EQ(rig.Led(2), Word(kColour, 255 * 215 / 256));
    EXPECT_EQ(rig.Led(13), Word(kColour, 255 * 215 / 256));
    EXPECT_EQ(rig.Led(1), Word(kColour, 0));
    EXPECT_EQ(rig.pattern[0], 1);
    EXPECT_EQ(rig.pattern[1], 0);
    EXPECT_EQ(rig.engine.FlowStepCounter(), 1);
}

// The mirrored flow rotates only the first eight bytes, so byte 7 comes round to byte 0 instead of
// moving on to byte 8.
TEST(HeadsetPadMirrorFlow, BackwardRotatesThePatternRight) {
    HeadsetPadLightRig rig(kHeadset);
    rig.SetLight(7, 0, 0, kColour);
    rig.pattern[7] = 1;
    rig.Frame(3);
    EXPECT_EQ(rig.pattern[0], 1);
    EXPECT_EQ(rig.pattern[7], 0);
}

// The first pair takes entry 13 and the seventh 13 + 6 * 12 = 85, where the step stays after the
// frame. Both LEDs of a pair share one entry, and the colour is written even at brightness 0.
TEST(HeadsetPadMirrorFlow, WheelHueAdvancesTwelvePerPair) {
    HeadsetPadLightRig rig(kPad);
    rig.SetLight(7, 1, 1, kColour);
    rig.Frame();
    EXPECT_EQ(rig.Led(1), Word(Wheel(13), 0));
    EXPECT_EQ(rig.Led(14), Word(Wheel(13), 0));
    EXPECT_EQ(rig.Led(7), Word(Wheel(85), 0));
    EXPECT_EQ(rig.effectStep, 85);
}

TEST(HeadsetPadMirrorFlow, LitLeadingLevelKeepsThePairColour) {
    // Forward, the leading level is level 0; backward, the level of the last LED.
    for (uint8_t fx : {1, 0}) {
        HeadsetPadLightRig rig(kHeadset);
        rig.SetLight(7, 1, fx, kColour);
        rig.leds[1] = Word({7, 8, 9}, 50);
        // A lit lead stops the wheel from recolouring the pair, but its brightness is still
        // rewritten. Level 0 drives LED 1 and fades from 200 to 160; with only level 12 lit, LED 1
        // keeps its colour and goes dark.
        rig.levels[fx != 0 ? 0 : 12] = 200;
        rig.Frame();
        EXPECT_EQ(rig.Led(1), Word({7, 8, 9}, fx != 0 ? 255 * 160 / 256 : 0)) << int(fx);
    }
}

// ---- Flow ----

TEST(HeadsetPadFlow, PatternLevelLightsItsLedAfterTheRotation) {
    HeadsetPadLightRig rig(kHeadset);
    rig.SetLight(6, 0, 1, kColour);
    // Byte 22 lies past the headset's 13 LEDs, so the step on frame 3 lights nothing and only
    // rotates it to byte 0. The step on frame 5 then lights level 0, which fades to 215, and moves
    // the byte on to 1.
    rig.pattern[22] = 1;
    rig.Frame(3);
    // Forward rotates right: the last byte comes round to LED 0, lit at the next pattern step.
    EXPECT_EQ(rig.pattern[0], 1);
    EXPECT_EQ(rig.Led(0), Word(kColour, 0));
    rig.Frame(2);
    EXPECT_EQ(rig.Led(0), Word(kColour, 255 * 215 / 256));
    EXPECT_EQ(rig.Led(1), Word(kColour, 0));
    EXPECT_EQ(rig.pattern[1], 1);
}

TEST(HeadsetPadFlow, PatternLightsOnlyLedsOfTheDevice) {
    for (HeadsetPadKind kind : {kHeadset, kPad}) {
        HeadsetPadLightRig rig(kind);
        rig.SetLight(6, 0, 0, kColour);
        // The levels array has room for index 14 on both devices, so it is the LED count that
        // keeps the headset's level at 0.
        rig.pattern[14] = 1;
        rig.Frame(3);
        const bool lit = kind == kPad;
        EXPECT_EQ(rig.levels[14], lit ? 215 : 0);
        if (lit) {
            EXPECT_EQ(rig.Led(14), Word(kColour, 255 * 215 / 256));
        }
    }
}

TEST(HeadsetPadFlow, WheelKeepsEachLedsOwnColourWhileTheLeadIsLit) {
    HeadsetPadLightRig rig(kPad);
    rig.SetLight(6, 1, 1, kColour);
    rig.leds[0] = Word({4, 5, 6}, 1);
    rig.leds[3] = Word({1, 2, 3}, 9);
    // Level 0 is the lead when running forward. While it is lit, each LED keeps the colour it had
    // and takes only its brightness from its own level: 255 * 215 / 256 for LED 0, zero for LED 3.
    rig.levels[0] = 255;
    rig.Frame();
    EXPECT_EQ(rig.Led(0), Word({4, 5, 6}, 255 * 215 / 256));
    EXPECT_EQ(rig.Led(3), Word({1, 2, 3}, 0));
}

TEST(HeadsetPadFlow, LevelsShorterThanTheLedsStayInside) {
    std::vector<uint32_t> leds(15, kUnwritten);
    LightInfoRecord info;
    info.Light = 4;
    info.Fx = 1;
    std::array<uint8_t, 21> state{};
    state[1] = 6;
    state[3] = 4;
    uint8_t step = 0;
    // Four levels serve fifteen LEDs while every pattern byte is set, so the pattern step on the
    // third turn must stop at the end of the levels. LEDs without a level render as dark.
    std::array<uint8_t, 4> levels{255, 255, 255, 255};
    std::array<uint8_t, 23> pattern{};
    pattern.fill(1);
    CHeadsetPadLightEngine engine(kPad, {leds, info, state, step, levels, pattern});
    padlighttest::RecordingHost host;
    for (int turn = 0; turn < 4; ++turn) {
        // Set afresh each turn because a frame resets it; at speed level 4 a count of 1 is enough
        // for a frame.
        unsigned count = 1;
        engine.RunTurn(count, host);
    }
    EXPECT_EQ(leds[14], Word({0, 0, 0}, 0));
    EXPECT_NE(leds[0], Word({0, 0, 0}, 0));
}

// ---- Pattern operations ----

std::array<uint8_t, 23> Numbered() {
    std::array<uint8_t, 23> bytes{};
    // Byte i holds i + 1, so each value tells which place it came from.
    std::iota(bytes.begin(), bytes.end(), 1);
    return bytes;
}

// A nonzero flag rotates right, zero rotates left. With n = 8 to the right, the 8 from byte 7
// moves to the front and byte 8 keeps its 9. An n of 40 is cut to the 23 bytes, and an n of 1 or
// less changes nothing.
TEST(HeadsetPadPattern, RotatePrefixMovesOnlyTheFirstBytes) {
    const struct {
        int n;
        int flag;
        std::array<uint8_t, 5> head;  // bytes 0-4 after the rotation
        // Bytes 7 and 8 lie on either side of the end of an eight-byte prefix.
        uint8_t at7;
        uint8_t at8;
        uint8_t at22;
    } cases[] = {
        {8, 1, {8, 1, 2, 3, 4}, 7, 9, 23},
        {8, 0, {2, 3, 4, 5, 6}, 1, 9, 23},
        {23, 1, {23, 1, 2, 3, 4}, 7, 8, 22},
        {23, 0, {2, 3, 4, 5, 6}, 9, 10, 1},
        {40, 1, {23, 1, 2, 3, 4}, 7, 8, 22},
        {2, 1, {2, 1, 3, 4, 5}, 8, 9, 23},
        {1, 1, {1, 2, 3, 4, 5}, 8, 9, 23},
        {0, 0, {1, 2, 3, 4, 5}, 8, 9, 23},
        {-3, 1, {1, 2, 3, 4, 5}, 8, 9, 23},
    };
    for (const auto& c : cases) {
        HeadsetPadLightRig rig(kHeadset);
        rig.pattern = Numbered();
        rig.engine.RotatePatternPrefix(c.n, c.flag);
        for (std::size_t i = 0; i < c.head.size(); ++i)
            EXPECT_EQ(rig.pattern[i], c.head[i]) << c.n << "/" << c.flag << " byte " << i;
        EXPECT_EQ(rig.pattern[7], c.at7) << c.n << "/" << c.flag;
        EXPECT_EQ(rig.pattern[8], c.at8) << c.n << "/" << c.flag;
        EXPECT_EQ(rig.pattern[22], c.at22) << c.n << "/" << c.flag;
    }
}

// Any nonzero byte counts as set, so the 3 lights its level like a 1. A zero byte leaves its level
// as it was, which lets a lit level go on fading between steps, and bytes 13 and up have no
// headset LED.
TEST(HeadsetPadPattern, LightPatternKeysLightsSetBytesBelowTheLedCount) {
    HeadsetPadLightRig rig(kHeadset);
    rig.pattern[0] = 1;
    rig.pattern[12] = 3;
    rig.pattern[13] = 1;
    rig.pattern[22] = 1;
    rig.levels[5] = 9;
    rig.engine.LightPatternKeys();
    EXPECT_EQ(rig.levels[0], 255);
    EXPECT_EQ(rig.levels[12], 255);
    EXPECT_EQ(rig.levels[5], 9);
    EXPECT_EQ(rig.levels[13], 0);
    EXPECT_EQ(rig.levels[22], 0);
}

}  // namespace
