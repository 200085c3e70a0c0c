// The headset and mouse-pad light thread's dispatch: which frame a mode runs, at what pace, and
// what follows every turn.
#include <gtest/gtest.h>

#include "tests/devices/headset/HeadsetPadLightRig.h"

namespace {

using padlighttest::HeadsetPadLightRig;

constexpr HeadsetPadKind kKinds[] = {HeadsetPadKind::Headset, HeadsetPadKind::MousePad};

// Frames over a sequence of turns whose count rises by one per turn, as the thread's count does
// with one tick step per turn.
int FramesOver(HeadsetPadLightRig& rig, int turns) {
    unsigned count = 0;
    int frames = 0;
    for (int turn = 0; turn < turns; ++turn) {
        ++count;
        rig.engine.RunTurn(count, rig.host);
        // RunTurn puts the count back to zero when it renders a frame. The count was raised just
        // before, so a zero here means that this turn had a frame.
        if (count == 0)
            ++frames;
    }
    return frames;
}

// A frame is due once the count reaches the level's number of turns: 80 turns for 10 frames make 8
// at level 0, then 6, 4, 2 and 1 up to level 4. The row with mode 7 stops after seven turns, one
// short of the eight it needs, and so expects no frame.
TEST(HeadsetPadLightDispatch, SpeedLevelSetsTheTurnsBetweenFrames) {
    const struct {
        uint8_t mode;
        uint8_t speed;
        int turns;
        int frames;
    } cases[] = {
        {0, 0, 80, 10}, {0, 1, 60, 10}, {0, 2, 40, 10}, {0, 3, 20, 10}, {0, 4, 10, 10},
        {3, 0, 16, 2}, {6, 4, 10, 10}, {7, 0, 7, 0}, {8, 2, 12, 3},
    };
    for (HeadsetPadKind kind : kKinds) {
        for (const auto& c : cases) {
            HeadsetPadLightRig rig(kind);
            rig.SetLight(c.mode, 0, 1, {1, 2, 3}, 4, c.speed);
            EXPECT_EQ(FramesOver(rig, c.turns), c.frames) << int(c.mode) << " speed " << int(c.speed);
        }
    }
}

TEST(HeadsetPadLightDispatch, SpeedLevelPastTheTableRendersEvenWhenTheCountStands) {
    for (uint8_t speed : {5, 200}) {
        HeadsetPadLightRig rig(HeadsetPadKind::Headset);
        rig.SetLight(3, 0, 1, {1, 2, 3}, 4, speed);
        // The count is never raised in this test, so each turn starts from zero and still renders.
        // A level past the table waits for no ticks at all.
        unsigned count = 0;
        for (int turn = 0; turn < 3; ++turn)
            rig.engine.RunTurn(count, rig.host);
        EXPECT_EQ(rig.host.calls["static"], 3) << int(speed);
    }
}

TEST(HeadsetPadLightDispatch, ModesGoToTheirFrameOperation) {
    const std::pair<uint8_t, const char*> cases[] = {
        {1, "spectrum"}, {2, "breathing"}, {3, "static"}, {4, "blink"}, {8, "off"},
        {5, "effect list"}, {9, "effect list"}, {200, "effect list"}, {255, "effect list"},
    };
    for (HeadsetPadKind kind : kKinds) {
        for (const auto& [mode, call] : cases) {
            HeadsetPadLightRig rig(kind);
            rig.SetLight(mode, 0);
            // Twenty is above the longest wait of eight turns, so a frame is due whatever speed
            // the light is set to.
            unsigned count = 20;
            rig.engine.RunTurn(count, rig.host);
            EXPECT_EQ(rig.host.calls[call], 1) << int(mode);
            EXPECT_EQ(rig.host.calls["key effects"], 1) << int(mode);
            // The mode's own call and the per-key pass make two names; a third would mean that a
            // mode also ran another mode's operation.
            EXPECT_EQ(rig.host.calls.size(), 2u) << int(mode);
        }
    }
}

TEST(HeadsetPadLightDispatch, EngineModesRenderTheLedsThemselves) {
    for (HeadsetPadKind kind : kKinds) {
        for (uint8_t mode : {0, 6, 7}) {
            HeadsetPadLightRig rig(kind);
            rig.SetLight(mode, 0);
            unsigned count = 20;
            rig.engine.RunTurn(count, rig.host);
            EXPECT_EQ(count, 0u) << int(mode);
            // LED 1 is checked because the mirrored flow, mode 7, leaves LED 0 unwritten.
            EXPECT_NE(rig.Led(1), padlighttest::kUnwritten) << int(mode);
            EXPECT_EQ(rig.host.calls.size(), 1u) << int(mode);
            EXPECT_EQ(rig.host.calls["key effects"], 1) << int(mode);
        }
    }
}

// At speed level 0 a count of 7 is still one short of a frame, yet the list plays on each of the
// five turns. The effect list is not paced by the count and does not reset it.
TEST(HeadsetPadLightDispatch, EffectListPlaysEveryTurnAndLeavesTheCount) {
    HeadsetPadLightRig rig(HeadsetPadKind::MousePad);
    rig.SetLight(9, 0, 1, {1, 2, 3}, 4, 0);
    unsigned count = 7;
    for (int turn = 0; turn < 5; ++turn)
        rig.engine.RunTurn(count, rig.host);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(rig.host.calls["effect list"], 5);
    EXPECT_EQ(rig.host.calls["key effects"], 5);
}

TEST(HeadsetPadLightDispatch, PerKeyPassFollowsATurnWithoutAFrame) {
    HeadsetPadLightRig rig(HeadsetPadKind::Headset);
    rig.SetLight(0, 0, 1, {1, 2, 3}, 4, 0);
    unsigned count = 3;
    rig.engine.RunTurn(count, rig.host);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(rig.Led(0), padlighttest::kUnwritten);
    EXPECT_EQ(rig.host.calls["key effects"], 1);
}

TEST(HeadsetPadLightDispatch, ShortLightStateReadsAsModeZeroAtTheSlowestSpeed) {
    std::vector<uint32_t> leds(13, padlighttest::kUnwritten);
    LightInfoRecord info;
    // Mode and speed are read from bytes 1 and 3 of the state, which a single byte does not reach.
    // The 7 in byte 0 must not be taken for the mode: both values fall back to zero, so a count of
    // 7 waits and a count of 8 renders.
    const std::array<uint8_t, 1> state{7};
    uint8_t step = 0;
    std::array<uint8_t, 170> levels{};
    std::array<uint8_t, 23> pattern{};
    CHeadsetPadLightEngine engine(HeadsetPadKind::Headset, {leds, info, state, step, levels, pattern});
    padlighttest::RecordingHost host;
    unsigned count = 7;
    engine.RunTurn(count, host);
    EXPECT_EQ(count, 7u);
    count = 8;
    engine.RunTurn(count, host);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(engine.FlowStepCounter(), 0) << "mode 0 renders the wave, not a flow";
}

}  // namespace
