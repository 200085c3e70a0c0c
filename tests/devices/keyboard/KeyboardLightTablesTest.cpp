/*
 * Pins the fixed LED tables behind the light modes by chosen cells, LED counts and a search for
 * repeats, then checks the lookup that accepts an LED number. In these tables kNoLed marks an
 * empty slot, and such slots can lie between used ones, so a reader has to skip them and not stop
 * at the first. Wide keys name the same LED in several cells.
 */
#include "devices/keyboard/KeyboardLightTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "devices/keyboard/KeyboardLightEngine.h"

namespace {

int Leds(const auto& row) {
    return static_cast<int>(std::count_if(row.begin(), row.end(), [](uint8_t led) { return led != kNoLed; }));
}

TEST(KeyboardLightTables, MatrixCellsAndWideKeys) {
    EXPECT_EQ(KeyboardKeyMatrix[0][0], kNoLed);
    EXPECT_EQ(KeyboardKeyMatrix[10][2], 51);
    EXPECT_EQ(KeyboardKeyMatrix[1][0], 13);
    EXPECT_EQ(KeyboardKeyMatrix[16][0], 13);
    EXPECT_EQ(KeyboardKeyMatrix[22][5], 131);
    EXPECT_EQ(KeyboardKeyMatrix[18][3], 17);
    // The set drops the repeats of wide keys and sorts what is left, so its last element is the
    // highest LED in the matrix.
    std::set<int> named;
    for (const auto& column : KeyboardKeyMatrix)
        for (uint8_t led : column)
            if (led != kNoLed)
                named.insert(led);
    EXPECT_EQ(*named.rbegin(), 131);
}

TEST(KeyboardLightTables, OrdersListTheirLedsOnce) {
    EXPECT_EQ(Leds(KeyboardWalkOrder), 107);
    // Any repeat among the first 107 entries would make the set smaller than 107.
    EXPECT_EQ(std::set<uint8_t>(KeyboardWalkOrder.begin(), KeyboardWalkOrder.begin() + 107).size(), 107u);
    EXPECT_EQ(KeyboardWalkOrder[106], 77);
    EXPECT_EQ(KeyboardWalkOrder[107], kNoLed);
    EXPECT_EQ(RunningLightOrder[109], 105);
    // Positions 66 and 80 are gaps inside the order, since position 109 still names an LED.
    EXPECT_EQ(RunningLightOrder[66], kNoLed);
    EXPECT_EQ(RunningLightOrder[80], kNoLed);
    EXPECT_EQ(RunningLightOrder[110], kNoLed);
    EXPECT_EQ(Leds(SparklePositions), 97);
    EXPECT_EQ(SparklePositions[103], 32);
}

TEST(KeyboardLightTables, RowsOfTheFadingModes) {
    int diagonalLeds = 0;
    for (const auto& diagonal : KeyboardDiagonals)
        diagonalLeds += Leds(diagonal);
    // The diagonals hold as many LEDs as the walk order, 107.
    EXPECT_EQ(diagonalLeds, 107);
    EXPECT_EQ(Leds(StagedShowSweepRows[15]), 6);
    EXPECT_EQ(Leds(StagedShowSweepRows[19]), 2);
    EXPECT_EQ(StagedShowSpiralPairs[15], (std::array<uint8_t, 2>{50, 71}));
    EXPECT_EQ(Leds(PatternChaseRows[25]), 11);
    EXPECT_EQ(Leds(PatternChaseRows[50]), 11);
    EXPECT_EQ(PatternChaseRows[51][8], 120);
    EXPECT_EQ(ColumnBreathingCells[20][0], 125);
    EXPECT_EQ(PhasedBreathingStartLevels[13][0], 192);
    EXPECT_EQ(PhasedBreathingStartLevels[22][5], 32);
}

TEST(KeyboardLightTables, FindLedIndexAcceptsWalkOrderLedsOnly) {
    EXPECT_EQ(CKeyboardLightEngine::FindLedIndex(51), 51);
    // LED 17 has a matrix cell but no place in the walk order, so it is refused just like the
    // out-of-range 170 and -1.
    EXPECT_EQ(CKeyboardLightEngine::FindLedIndex(17), kNoLed);
    EXPECT_EQ(CKeyboardLightEngine::FindLedIndex(170), kNoLed);
    EXPECT_EQ(CKeyboardLightEngine::FindLedIndex(-1), kNoLed);
    EXPECT_EQ(CKeyboardLightEngine::FindLedIndex(125), 125);
}

}  // namespace
