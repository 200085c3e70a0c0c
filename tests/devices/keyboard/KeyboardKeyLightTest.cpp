// Key events reaching the light: the pressed key of mode 7 and the spread of mode 25.
#include <gtest/gtest.h>

#include <map>

#include "tests/devices/keyboard/KeyboardLightRig.h"

namespace {

using lighttest::KeyboardLightRig;
using lighttest::ScriptedRandom;

TEST(KeyboardKeyLight, PressedKeyHoldsThenFadesInANewColour) {
    ScriptedRandom random;
    // The press takes the first number and the release the second, so each picks its own entry of
    // the colour wheel.
    random.Script({40, 120});
    KeyboardLightRig rig;
    rig.SetLight(7, 1);
    rig.engine.DispatchKeyEffect(51, 1);
    rig.Frame(5);
    EXPECT_EQ(rig.Led(51), lighttest::Word(ColorWheelTable[40], 254));
    rig.engine.DispatchKeyEffect(51, 2);
    // Releasing sets the level to full, from where the fade starts.
    EXPECT_EQ(rig.levels[51], 255);
    rig.Frame();
    // One frame later the level is 250, and 255 * 250 / 256 gives 249.
    EXPECT_EQ(rig.Led(51), lighttest::Word(ColorWheelTable[120], 255 * 250 / 256));
    // These 50 frames make 51 since the release; at 5 a frame they use up exactly 255.
    rig.Frame(50);
    EXPECT_EQ(rig.levels[51], 0);
    EXPECT_EQ(rig.Led(51), lighttest::Word(ColorWheelTable[120], 0));
}

// The pressed key gets 255, direct neighbours 150, diagonal ones and those two rows away 90, and
// those two columns away 60. Three columns away nothing is lit.
TEST(KeyboardKeyLight, SpreadLightsTheNeighbourhoodByDistance) {
    KeyboardLightRig rig;
    rig.SetLight(25, 0);
    rig.engine.DispatchKeyEffect(51, 1);
    const std::map<int, int> expected = {
        {51, 255}, {30, 150}, {72, 150}, {50, 150}, {52, 150}, {7, 90}, {92, 90},
        {29, 90}, {71, 90}, {31, 90}, {73, 90}, {49, 60}, {53, 60}, {28, 0}, {54, 0},
    };
    for (const auto& [led, level] : expected)
        EXPECT_EQ(rig.levels[static_cast<std::size_t>(led)], level) << led;
    // Lit keys rise by 15 a frame while the key is held, from 150 to 165 and from 60 to 75; the
    // pressed key is already at the limit.
    rig.Frame();
    EXPECT_EQ(rig.levels[30], 165);
    EXPECT_EQ(rig.levels[49], 75);
    EXPECT_EQ(rig.levels[51], 255);
    rig.Frame(20);
    // From 60 it takes 13 frames to reach 255. After 21 the level must have stopped there and not
    // wrapped round.
    EXPECT_EQ(rig.levels[49], 255);
}

// Key 50 is within reach of both held keys, key 49 of 51 alone. Releasing 51 may therefore darken
// 49 but not 50.
TEST(KeyboardKeyLight, ReleaseKeepsTheLightNextToAHeldKey) {
    KeyboardLightRig rig;
    rig.SetLight(25, 0);
    rig.engine.DispatchKeyEffect(51, 1);
    rig.engine.DispatchKeyEffect(52, 1);
    const uint8_t nearHeld = rig.levels[50];
    const uint8_t farFromHeld = rig.levels[49];
    rig.engine.DispatchKeyEffect(51, 2);
    EXPECT_EQ(rig.levels[50], nearHeld);
    EXPECT_EQ(rig.engine.KeyState(50), 1);
    EXPECT_EQ(farFromHeld, 60);
    EXPECT_EQ(rig.levels[49], 0);
    EXPECT_EQ(rig.engine.KeyState(49), 2);
    // The released key itself stays lit as a neighbour of 52, although its own pressed flag is
    // cleared.
    EXPECT_EQ(rig.engine.KeyState(51), 1);
    EXPECT_EQ(rig.engine.PressedFlag(51), 0);
    rig.engine.DispatchKeyEffect(52, 2);
    // With the last key up no held neighbour remains, and the kept keys change to state 2 as well.
    EXPECT_EQ(rig.engine.KeyState(52), 2);
    EXPECT_EQ(rig.engine.KeyState(50), 2);
}

// Key 120 lies at the matrix edge, so part of its neighbourhood does not exist; the cells that do
// exist get the usual levels.
TEST(KeyboardKeyLight, EdgeKeySkipsCellsOutsideTheMatrix) {
    KeyboardLightRig rig;
    rig.SetLight(25, 0);
    rig.engine.DispatchKeyEffect(120, 1);
    EXPECT_EQ(rig.levels[120], 255);
    EXPECT_EQ(rig.levels[121], 150);
    EXPECT_EQ(rig.levels[21], 150);
    EXPECT_EQ(rig.levels[13], 90);
    EXPECT_EQ(rig.levels[42], 90);
    EXPECT_TRUE(rig.engine.HasPressedNeighbour(1, 1, 0));
    // Key 120 is the one pressed key, so naming it as the last argument leaves no other and the
    // answer turns false.
    EXPECT_FALSE(rig.engine.HasPressedNeighbour(1, 1, 120));
}

TEST(KeyboardKeyLight, OtherModesAndUnknownKeysChangeNothing) {
    for (uint8_t mode : {1, 5, 24, 29}) {
        // A new rig for each mode, so that no light is carried over from the one before.
        KeyboardLightRig rig;
        rig.SetLight(mode, 0);
        rig.engine.DispatchKeyEffect(51, 1);
        for (int led = 0; led < kKeyboardLedCount; ++led)
            ASSERT_EQ(rig.levels[static_cast<std::size_t>(led)], 0) << int(mode);
        EXPECT_EQ(rig.engine.PressedFlag(51), 0);
    }
    KeyboardLightRig rig;
    rig.SetLight(25, 0);
    // Numbers on both sides of the valid range 0 to 125, including the first one past it.
    for (int led : {-1, 126, 150, 170, 1000})
        rig.engine.DispatchKeyEffect(led, 1);
    // Neither a press (1) nor a release (2), so it is ignored even for a valid key.
    rig.engine.DispatchKeyEffect(51, 3);
    for (int led = 0; led < kKeyboardLedCount; ++led)
        ASSERT_EQ(rig.levels[static_cast<std::size_t>(led)], 0) << led;
    rig.SetLight(7, 0);
    // Nothing is compared afterwards; the call just has to return without touching memory outside
    // the levels.
    rig.engine.DispatchKeyEffect(500, 1);
}

}  // namespace
