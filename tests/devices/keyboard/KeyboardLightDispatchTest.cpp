// The light thread's dispatch: which generator a mode runs, at what pace, and what follows.
#include <gtest/gtest.h>

#include "tests/devices/keyboard/KeyboardLightRig.h"

namespace {

using lighttest::KeyboardLightRig;

// Generator runs over a sequence of turns whose count rises by one per turn, as the thread's
// count does with one tick step per turn.
int FramesOver(KeyboardLightRig& rig, int turns) {
    // The count starts at 0 and is raised before each turn, so finding it at 0 afterwards means
    // RunTurn rendered a frame and reset it. A mode that leaves the count alone would score no
    // frames here.
    unsigned count = 0;
    int frames = 0;
    for (int turn = 0; turn < turns; ++turn) {
        ++count;
        const unsigned before = count;
        rig.engine.RunTurn(count, rig.host);
        if (count == 0 && before != 0)
            ++frames;
    }
    return frames;
}

// One pacing check: after this many turns at this speed, the generator must have run exactly this
// many times.
struct PacingCase {
    uint8_t mode;
    uint8_t speed;
    int turns;
    int frames;
};

TEST(KeyboardLightDispatch, ModesRunAtTheirPace) {
    // Turns divided by frames give the wait. Mode 1 renders every 10, 8, 5, 3 or 1 turns for
    // speeds 0 to 4. Modes 16 and 18 take 3 turns and mode 29 takes 2 at both speeds tried, so
    // speed doesn't slow them. Mode 5 at speed 9, past the other speeds listed, renders every
    // turn.
    const PacingCase cases[] = {
        {1, 0, 100, 10}, {1, 1, 80, 10}, {1, 2, 50, 10}, {1, 3, 30, 10}, {1, 4, 10, 10},
        {16, 0, 30, 10}, {16, 4, 30, 10}, {18, 0, 30, 10}, {18, 4, 30, 10},
        {29, 0, 20, 10}, {29, 4, 20, 10}, {30, 0, 10, 10}, {30, 1, 10, 10}, {5, 9, 10, 10},
    };
    for (const PacingCase& c : cases) {
        KeyboardLightRig rig;
        rig.SetLight(c.mode, 0, 1, {1, 2, 3}, 4, c.speed);
        EXPECT_EQ(FramesOver(rig, c.turns), c.frames) << int(c.mode) << " speed " << int(c.speed);
    }
}

TEST(KeyboardLightDispatch, ScreenModeAboveLevelZeroRendersEveryTurn) {
    KeyboardLightRig rig;
    rig.SetLight(30, 0, 1, {1, 2, 3}, 4, 2);
    rig.screen[0] = 9;
    // At speed 2 even a count of 0 renders.
    unsigned count = 0;
    rig.engine.RunTurn(count, rig.host);
    EXPECT_EQ(rig.Led(0), lighttest::Word({9, 0, 0}, 255));
    // Speed 0 brings the wait back: with the count at 0 the LED keeps the old 9, and a count of 1
    // lets the new 10 through.
    rig.SetLight(30, 0, 1, {1, 2, 3}, 4, 0);
    rig.screen[0] = 10;
    rig.engine.RunTurn(count, rig.host);
    EXPECT_EQ(rig.Led(0), lighttest::Word({9, 0, 0}, 255));
    count = 1;
    rig.engine.RunTurn(count, rig.host);
    EXPECT_EQ(rig.Led(0), lighttest::Word({10, 0, 0}, 255));
}

TEST(KeyboardLightDispatch, BaseEffectsAndTheEffectListGoToTheDevice) {
    const std::pair<uint8_t, const char*> cases[] = {
        {4, "spectrum"}, {19, "off"}, {23, "blink"}, {26, "breathing palette"}, {27, "blink palette"},
        {28, "effect list"}, {0, "effect list"}, {31, "effect list"}, {255, "effect list"},
    };
    for (const auto& [mode, call] : cases) {
        KeyboardLightRig rig;
        rig.SetLight(mode, 0);
        // Twenty is twice the longest wait in the pacing cases, so a paced effect is due on this
        // one turn.
        unsigned count = 20;
        rig.engine.RunTurn(count, rig.host);
        EXPECT_EQ(rig.host.calls[call], 1) << int(mode);
        EXPECT_EQ(rig.host.calls["key effects"], 1) << int(mode);
        // Two names in all means one effect and the per-key pass, with no second effect beside
        // them. Modes 0, 31 and 255 share the route of mode 28.
        EXPECT_EQ(rig.host.calls.size(), 2u) << int(mode);
    }
}

TEST(KeyboardLightDispatch, EffectListPlaysEveryTurnAndLeavesTheCount) {
    KeyboardLightRig rig;
    rig.SetLight(28, 0);
    // The count must stay at 7 through five turns, since the effect list neither waits for it nor
    // resets it.
    unsigned count = 7;
    for (int turn = 0; turn < 5; ++turn)
        rig.engine.RunTurn(count, rig.host);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(rig.host.calls["effect list"], 5);
}

TEST(KeyboardLightDispatch, PerKeyPassFollowsTurnsWithoutAFrame) {
    KeyboardLightRig rig;
    rig.SetLight(1, 0, 1, {1, 2, 3}, 4, 0);
    // Mode 1 at speed 0 needs a count of 10, so this turn draws nothing and LED 0 stays 0, yet the
    // per-key pass still runs.
    unsigned count = 0;
    rig.engine.RunTurn(count, rig.host);
    EXPECT_EQ(rig.host.calls["key effects"], 1);
    EXPECT_EQ(rig.Led(0), 0u);
}

TEST(KeyboardLightDispatch, ResetClearsTheModeStateButNotHeldKeys) {
    KeyboardLightRig rig;
    rig.SetLight(25, 0);
    rig.engine.StartKeySpread(51, 1);
    rig.engine.StartRipple(51, 1);
    rig.effectStep = 9;
    rig.bands[3] = 70;
    // Column flags rest at a nonzero value, so a zero is planted to show that the reset restores
    // them.
    rig.columnFlags[3] = 0;
    rig.engine.ResetLightEffects();
    EXPECT_EQ(rig.effectStep, 0);
    EXPECT_EQ(rig.levels[51], 0);
    EXPECT_EQ(rig.engine.KeyState(51), 0);
    // The pressed flag outlives the reset because the key is still down, while its spread state
    // goes back to 0.
    EXPECT_EQ(rig.engine.PressedFlag(51), 1);
    EXPECT_EQ(rig.engine.RippleColumn(CKeyboardLightEngine::UpLeft, 10), 0);
    EXPECT_EQ(rig.bands[3], 0);
    EXPECT_NE(rig.columnFlags[3], 0);
}

}  // namespace
