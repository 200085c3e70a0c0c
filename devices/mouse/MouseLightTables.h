#pragma once
// The mouse's LED model and the fixed data of its light modes. Cells and rows that name no LED
// hold kNoMouseLed.
#include <array>
#include <cstdint>

// LED indexes 0-15; a page may have fewer LEDs, and effects skip the indexes it lacks.
inline constexpr int kMouseLedIndexes = 16;
inline constexpr uint8_t kNoMouseLed = 16;
// Per-LED state arrays cover this many LEDs, as the device base's do.
inline constexpr int kMouseLightSlots = 170;
inline constexpr int kMouseBandCount = 9;
inline constexpr int kMouseMatrixColumns = 7;
inline constexpr int kMouseMatrixRows = 3;

using MouseMatrix = std::array<std::array<uint8_t, kMouseMatrixRows>, kMouseMatrixColumns>;

// [column][row] -> LED: the top row 0-6 left to right, the bottom row 13-7, the sides 15 and 14.
// The colour wave and the flow run along its columns.
extern const MouseMatrix MouseLedMatrix;
// The LED matrix mirrored left to right with its rows 1 and 2 exchanged; the ripples and the
// music styles 1 and 3 walk it.
extern const MouseMatrix MouseRippleMatrix;
// Music style 5: every LED once.
extern const std::array<uint8_t, kMouseLedIndexes> MouseLedOrder;
// Music style 0: two bars of eight LEDs, position 0 first.
extern const std::array<std::array<uint8_t, 8>, 2> MouseMusicBars;
// Music style 1: five steps of up to five LEDs, from the sides over the middle outward.
extern const std::array<std::array<uint8_t, 5>, 5> MouseMeterSteps;

// Light-thread counts between two frames, by speed level 0-4.
extern const std::array<uint8_t, 5> MouseFlowPacing;   // mode 5
extern const std::array<uint8_t, 5> MouseMusicPacing;  // mode 11
