// Ripples, sweeps and the staged show over the key matrix.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/devices/keyboard/KeyboardLightRig.h"

namespace {

using lighttest::KeyboardLightRig;

using Cells = std::set<std::pair<int, int>>;

// Merges the four quadrant bitmaps into one set of (column, row) cells. Bit r of a column's byte
// stands for row r, so a cell marked in several quadrants counts once.
Cells Marked(const CKeyboardLightEngine& engine) {
    Cells cells;
    for (int c = 0; c < kMatrixColumns; ++c) {
        uint8_t rows = 0;
        for (auto map : {CKeyboardLightEngine::UpLeft, CKeyboardLightEngine::UpRight, CKeyboardLightEngine::DownRight,
                         CKeyboardLightEngine::DownLeft})
            rows |= engine.RippleColumn(map, c);
        for (int r = 0; r < 8; ++r)
            if (rows & (1 << r))
                cells.insert({c, r});
    }
    return cells;
}

// The cells at this distance from (column, row) inside the bitmaps' eight rows.
Cells Ring(int column, int row, int radius) {
    // Distance is columns plus rows, which makes a diamond. Cells above row 0 or below row 7 are
    // left out, as a bitmap byte has no bit for them: Ring(10, 2, 3) has no (10, -1).
    Cells cells;
    for (int c = 0; c < kMatrixColumns; ++c)
        for (int r = 0; r < 8; ++r)
            if (std::abs(c - column) + std::abs(r - row) == radius)
                cells.insert({c, r});
    return cells;
}

TEST(KeyboardRipples, PressedKeyGrowsIntoADiamond) {
    KeyboardLightRig rig;
    rig.SetLight(8, 0);
    // LED 51 sits at column 10, row 2, the centre of the rings below.
    rig.engine.DispatchKeyEffect(51, 1);
    EXPECT_EQ(Marked(rig.engine), Ring(10, 2, 0));
    // A frame paints the cells marked so far and then moves the marks outwards, so the levels
    // trail the marks by one ring.
    rig.Frame();
    EXPECT_EQ(rig.levels[51], 215);
    EXPECT_EQ(Marked(rig.engine), Ring(10, 2, 1));
    rig.Frame();
    for (int led : {50, 52, 30, 72})
        EXPECT_EQ(rig.levels[static_cast<std::size_t>(led)], 215) << led;
    // Each further frame takes 40 off a painted key: 215, then 175.
    EXPECT_EQ(rig.levels[51], 175);
    rig.Frame();
    EXPECT_EQ(Marked(rig.engine), Ring(10, 2, 3));
    EXPECT_EQ(rig.levels[31], 215);
}

TEST(KeyboardRipples, CycleTurnsTheWheelByThePaintedFade) {
    KeyboardLightRig rig;
    rig.SetLight(8, 1);
    // The wheel turns by 7 a frame. From 190 that runs past the end, and the index restarts at 0
    // instead of carrying the remainder over.
    rig.colorIndexes[0] = 190;
    rig.Frame();
    EXPECT_EQ(rig.colorIndexes[0], 0);
    rig.Frame();
    EXPECT_EQ(rig.colorIndexes[0], 7);
}

TEST(KeyboardRipples, KeyUpStartsNothing) {
    KeyboardLightRig rig;
    for (uint8_t mode : {8, 9}) {
        rig.SetLight(mode, 0);
        // Event 2 is a release; only a press, event 1, may leave marks.
        rig.engine.DispatchKeyEffect(51, 2);
        EXPECT_TRUE(Marked(rig.engine).empty()) << int(mode);
    }
}

TEST(KeyboardRipples, WideKeyStartsFromItsFirstCell) {
    KeyboardLightRig rig;
    // LED 13 fills two matrix cells, in columns 1 and 16 of row 0. Starting from both would send
    // out two ripples for one key.
    rig.engine.StartRipple(13, 1);
    EXPECT_EQ(Marked(rig.engine), (Cells{{1, 0}}));
}

TEST(KeyboardRipples, SlideSendsTwoLightsAlongTheRow) {
    KeyboardLightRig rig;
    rig.SetLight(9, 0);
    rig.engine.DispatchKeyEffect(51, 1);
    rig.Frame();
    EXPECT_EQ(Marked(rig.engine), (Cells{{9, 2}, {11, 2}}));
    rig.Frame(2);
    EXPECT_EQ(Marked(rig.engine), (Cells{{7, 2}, {13, 2}}));
    // LED 50, one column from the start, was painted on the second frame and has faded once since.
    // LED 53, two columns away, was painted on the third.
    EXPECT_EQ(rig.levels[50], 175);
    EXPECT_EQ(rig.levels[53], 215);

    KeyboardLightRig edge;
    edge.SetLight(9, 0);
    // LED 120 is in column 0, so the light going left drops off the edge at once and only the one
    // going right remains.
    edge.engine.DispatchKeyEffect(120, 1);
    edge.Frame();
    EXPECT_EQ(Marked(edge.engine), (Cells{{1, 1}}));
    edge.engine.StartRipple(41, 1);
    // Called directly, this moves the marks without painting a frame. The older light goes on to
    // column 2 while the new one, from the last column, enters at 21.
    edge.engine.SlideRipple();
    EXPECT_EQ(Marked(edge.engine), (Cells{{2, 1}, {21, 1}}));
}

TEST(KeyboardRipples, CentreRippleShowsNothingUntilItReachesTheBottomRow) {
    KeyboardLightRig rig;
    rig.SetLight(13, 0);
    // Places the starting mark, so it has to come before the first frame.
    rig.engine.InitCentreRipple();
    int firstLit = 0;
    for (int frame = 1; frame <= 12 && firstLit == 0; ++frame) {
        rig.Frame();
        for (int led = 0; led < kMatrixLedLimit; ++led)
            if (rig.levels[static_cast<std::size_t>(led)] != 0)
                firstLit = frame;
    }
    // The mark below the bottom row moves on the third frame and every second one after it; its
    // first ring only reaches LED 129, which no frame shows.
    EXPECT_EQ(firstLit, 7);
    EXPECT_EQ(rig.levels[129], 255);
    EXPECT_NE(rig.levels[91], 0);
}

TEST(KeyboardRipples, BouncingSweepStartsTopLeft) {
    KeyboardLightRig rig;
    rig.SetLight(16, 0);
    rig.engine.InitBouncingSweep();
    rig.Frame();
    // These are the neighbours of the top left cell, which has no LED: the first frame moves the
    // marks on without lighting a key.
    EXPECT_EQ(Marked(rig.engine), (Cells{{1, 0}, {0, 1}}));
    rig.Frame();
    EXPECT_EQ(rig.levels[13], 215);
    EXPECT_EQ(rig.levels[120], 255);
}

TEST(KeyboardRipples, StagedShowRestartsAfterTheRippleFades) {
    KeyboardLightRig rig;
    rig.SetLight(14, 0);
    // The opening sweep takes 20 frames, after which the stage goes up and the step starts again
    // from 0.
    rig.Frame(20);
    EXPECT_EQ(rig.engine.StageCounter(), 1);
    EXPECT_EQ(rig.effectStep, 0);
    rig.Frame(31);
    EXPECT_EQ(rig.effectStep, 31);
    int frames = 0;
    // The ripple stage lasts until its light has faded, so the test waits for the stage to change.
    // The limit turns a stage that doesn't end into a failed check instead of a hang.
    while (rig.engine.StageCounter() == 1 && frames < 100) {
        rig.Frame();
        ++frames;
    }
    EXPECT_EQ(rig.engine.StageCounter(), 2);
    EXPECT_EQ(rig.levels[72], 0);
    // Stage 2 lasts a single frame here. Stage 3 then runs until the show returns to 0 with LED
    // 118 dark.
    rig.Frame();
    EXPECT_EQ(rig.engine.StageCounter(), 3);
    frames = 0;
    while (rig.engine.StageCounter() != 0 && frames < 200) {
        rig.Frame();
        ++frames;
    }
    EXPECT_EQ(rig.engine.StageCounter(), 0);
    EXPECT_EQ(rig.levels[118], 0);
}

TEST(KeyboardRipples, StagedShowStepOutOfRangeIsNotReadPastTheSweep) {
    KeyboardLightRig rig;
    rig.SetLight(14, 0);
    // Far past the sweep's 20 steps. The frame must treat the sweep as finished and enter stage 1
    // at step 0, without using 200 as a row index.
    rig.effectStep = 200;
    rig.Frame();
    EXPECT_EQ(rig.engine.StageCounter(), 1);
    EXPECT_EQ(rig.effectStep, 0);
}

}  // namespace
