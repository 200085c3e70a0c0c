/*
 * Holds the constant layouts the light modes walk and the frame counts that pace them.
 */
#include "devices/mouse/MouseLightTables.h"

namespace {

constexpr uint8_t _ = kNoMouseLed;

}  // namespace

const MouseMatrix MouseLedMatrix = {{
    {0, 15, 13},
    {1, _, 12},
    {2, _, 11},
    {3, _, 10},
    {4, _, 9},
    {5, _, 8},
    {6, 14, 7},
}};

// Column 0 is column 6 of MouseLedMatrix, {6, 14, 7}, with its last two rows exchanged: {6, 7,
// 14}.
const MouseMatrix MouseRippleMatrix = {{
    {6, 7, 14},
    {5, 8, _},
    {4, 9, _},
    {3, 10, _},
    {2, 11, _},
    {1, 12, _},
    {0, 13, 15},
}};

const std::array<uint8_t, kMouseLedIndexes> MouseLedOrder = {0, 1, 2, 3, 4, 5, 6, 14, 7, 8, 9, 10, 11, 12, 13, 15};

const std::array<std::array<uint8_t, 8>, 2> MouseMusicBars = {{
    {6, 5, 4, 3, 2, 1, 0, 15},
    {13, 12, 11, 10, 9, 8, 7, 14},
}};

const std::array<std::array<uint8_t, 5>, 5> MouseMeterSteps = {{
    {14, 15, _, _, _},
    {3, 10, _, _, _},
    {2, 11, 4, 9, _},
    {1, 12, 5, 8, _},
    {0, 13, 6, 7, _},
}};

const std::array<uint8_t, 5> MouseFlowPacing = {16, 12, 8, 4, 2};
// All levels are equal, so the speed setting does not change the music mode's pace.
const std::array<uint8_t, 5> MouseMusicPacing = {2, 2, 2, 2, 2};
