// Ripples over the mouse's ripple matrix, seen through music style 5 which spreads them.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/devices/mouse/MouseLightRig.h"

namespace {

using lighttest::MouseLightRig;
using lighttest::Word;

using Cells = std::set<std::pair<int, int>>;

// Starts ripples and follows them frame by frame, reading the engine's four direction bitmaps as
// one set of (column, row) cells, where bit r of a column's byte stands for row r. All eight bits
// are read, so a mark below the matrix's three rows would fail a comparison too. A frame lights
// the LEDs of the marked cells and then moves the marks one cell outward, so the cells seen after
// one frame are those the next frame lights.
Cells Marked(const CMouseLightEngine& engine) {
    Cells cells;
    for (int c = 0; c < kMouseMatrixColumns; ++c) {
        uint8_t rows = 0;
        for (auto map : {CMouseLightEngine::UpLeft, CMouseLightEngine::UpRight, CMouseLightEngine::DownRight,
                         CMouseLightEngine::DownLeft})
            rows |= engine.RippleColumn(map, c);
        for (int r = 0; r < 8; ++r)
            if (rows & (1 << r))
                cells.insert({c, r});
    }
    return cells;
}

TEST(MouseLightMatrices, RippleMatrixMirrorsTheLedMatrixWithItsLowerRowsExchanged) {
    // Rows 1 and 2 trade places while the columns run in reverse: LED 14, at column 0, row 2 of
    // the ripple matrix, is at column 6, row 1 of the LED matrix.
    const int swapped[] = {0, 2, 1};
    for (int c = 0; c < kMouseMatrixColumns; ++c)
        for (int r = 0; r < kMouseMatrixRows; ++r)
            EXPECT_EQ(MouseRippleMatrix[c][r], MouseLedMatrix[kMouseMatrixColumns - 1 - c][swapped[r]]) << c << r;
}

TEST(MouseLightMatrices, EveryListHoldsEachLedOnce) {
    const auto once = [](auto&& rows) {
        std::multiset<int> leds;
        for (const auto& row : rows)
            for (uint8_t led : row)
                if (led != kNoMouseLed)
                    leds.insert(led);
        return leds;
    };
    // A multiset keeps duplicates, so comparing with one of each index catches an LED listed twice
    // as well as one left out.
    std::multiset<int> all;
    for (int led = 0; led < kMouseLedIndexes; ++led)
        all.insert(led);
    EXPECT_EQ(once(MouseLedMatrix), all);
    EXPECT_EQ(once(MouseRippleMatrix), all);
    EXPECT_EQ(once(MouseMusicBars), all);
    EXPECT_EQ(once(MouseMeterSteps), all);
    EXPECT_EQ(once(std::array<std::array<uint8_t, kMouseLedIndexes>, 1>{MouseLedOrder}), all);
}

TEST(MouseRipples, StartMarksTheLedsCell) {
    // 0x103 lands on the cell of LED 3 because only the low byte counts.
    const std::pair<int, std::pair<int, int>> cases[] = {{6, {0, 0}}, {3, {3, 0}}, {13, {6, 1}},
                                                         {15, {6, 2}}, {14, {0, 2}}, {0x103, {3, 0}}};
    for (const auto& [led, cell] : cases) {
        MouseLightRig rig;
        rig.engine.StartRipple(led, 1);
        EXPECT_EQ(Marked(rig.engine), (Cells{cell})) << led;
    }
}

TEST(MouseRipples, StartWithoutAKeyDownOrAnLedChangesNothing) {
    MouseLightRig rig;
    // Only a second argument of 1 starts a ripple, and 16 and 255 below name no LED.
    rig.engine.StartRipple(3, 2);
    rig.engine.StartRipple(3, 0);
    rig.engine.StartRipple(16, 1);
    rig.engine.StartRipple(255, 1);
    EXPECT_TRUE(Marked(rig.engine).empty());
}

TEST(MouseRipples, SpreadGrowsADiamondAndLightsItsLeds) {
    MouseLightRig rig;
    rig.SetMusic(5, {200, 0, 0}, {0, 0, 50});
    rig.engine.StartRipple(3, 1);
    rig.Frame();
    // The start cell is in row 0 with nothing above it, so the first ring has three cells instead
    // of four.
    EXPECT_EQ(Marked(rig.engine), (Cells{{2, 0}, {4, 0}, {3, 1}}));
    EXPECT_EQ(rig.levels[3], 215);
    EXPECT_EQ(rig.Led(3), Word({200, 0, 0}, 255));
    EXPECT_EQ(rig.Led(4), Word({0, 0, 50}, 255));
    rig.Frame();
    // These LEDs sit in the three cells marked by the frame before. LED 3 has by now lost two
    // steps of 40, which leaves 175.
    for (int led : {4, 2, 10})
        EXPECT_EQ(rig.levels[static_cast<std::size_t>(led)], 215) << led;
    EXPECT_EQ(rig.levels[3], 175);
    EXPECT_EQ(Marked(rig.engine), (Cells{{1, 0}, {5, 0}, {2, 1}, {4, 1}, {3, 2}}));
}

TEST(MouseRipples, WheelColoursOfARippleFollowEachOther) {
    MouseLightRig rig;
    rig.SetMusic(5, {0, 0, 0}, {0, 0, 0}, 1);
    // SetMusic sets the light with multicolour 0, so this line has to follow it.
    rig.info.MultiColor = 1;
    rig.engine.StartRipple(3, 1);
    rig.Frame();
    rig.Frame();
    // Column by column: LED 4 (column 2), LED 10 (column 3), LED 2 (column 4).
    EXPECT_EQ(rig.colorIndexes[4], 2 + 2);
    EXPECT_EQ(rig.colorIndexes[10], 3 + 2);
    EXPECT_EQ(rig.colorIndexes[2], 4 + 2);
    EXPECT_EQ(rig.Led(10), Word(ColorWheelTable[5], 255));
}

TEST(MouseRipples, ResetClearsTheBitmapsAndTheBands) {
    MouseLightRig rig;
    rig.engine.StartRipple(3, 1);
    rig.Band(0) = 7;
    rig.Band(8) = 9;
    rig.screen[5] = 1;
    rig.engine.ResetLightEffects();
    EXPECT_TRUE(Marked(rig.engine).empty());
    EXPECT_EQ(rig.Band(0), 0);
    EXPECT_EQ(rig.Band(8), 0);
    EXPECT_EQ(rig.screen[5], 1) << "only the band entries of the screen values";
}

}  // namespace
