#pragma once
// The keyboard's LED model and the fixed data of its light modes. Cells and rows that name no
// LED hold kNoLed.
#include <array>
#include <cstdint>

inline constexpr int kKeyboardLedCount = 170;
inline constexpr uint8_t kNoLed = 170;
// Effects that walk the matrix or the walk order paint only LEDs below this.
inline constexpr uint8_t kMatrixLedLimit = 126;
inline constexpr int kMatrixColumns = 23;
inline constexpr int kMatrixRows = 6;

// [column][row] -> LED; row 0 is the top row of keys. A wide key stands in two cells.
extern const std::array<std::array<uint8_t, kMatrixRows>, kMatrixColumns> KeyboardKeyMatrix;
// An ordering of the keys for the flowing effects: 107 LEDs, then no-LED entries.
extern const std::array<uint8_t, 126> KeyboardWalkOrder;
// 12 diagonals of LEDs that share one colour.
extern const std::array<std::array<uint8_t, 12>, 12> KeyboardDiagonals;
// Mode 15: start phase of each matrix cell, [column][row].
extern const std::array<std::array<uint8_t, kMatrixRows>, kMatrixColumns> PhasedBreathingStartLevels;
// Mode 21: the head's path; positions past the listed ones light nothing.
extern const std::array<uint8_t, 126> RunningLightOrder;
// Mode 22: seven cells per column, [column][cell].
extern const std::array<std::array<uint8_t, 7>, kMatrixColumns> ColumnBreathingCells;
// Mode 10: positions a sparkle is picked from.
extern const std::array<uint8_t, 104> SparklePositions;
// Mode 14: the sweep rows and the spiral's LED pairs.
extern const std::array<std::array<uint8_t, 6>, 20> StagedShowSweepRows;
extern const std::array<std::array<uint8_t, 2>, 16> StagedShowSpiralPairs;
// Mode 24: the rows lit one after the other.
extern const std::array<std::array<uint8_t, 12>, 52> PatternChaseRows;

// Mode 25: the cells around a pressed key with what they gain on key down and lose on key up.
struct KeySpreadNeighbour {
    int8_t Column;
    int8_t Row;
    uint8_t DownAmount;
    uint8_t UpAmount;
};
extern const std::array<KeySpreadNeighbour, 12> KeySpreadNeighbours;

// Light-thread counts between two frames of a keyboard mode, by speed level 0-4.
using ModePacing = std::array<uint8_t, 5>;
extern const ModePacing StandardModePacing;
extern const ModePacing FixedModePacing;       // modes 16 and 18
extern const ModePacing MusicModePacing;       // mode 29
extern const ModePacing ScreenModePacing;      // mode 30

// Mode 17: wheel entry of each preset colour (ZZCCLedMode 1-3; anything else: the last entry).
extern const std::array<uint8_t, 4> PresetColorWheelEntries;
