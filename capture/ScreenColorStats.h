#pragma once
// The payload of WM_COPYDATA kind 2: means and sample standard deviations of red, green and blue,
// each 0 to 255 for a pass with samples.
#include <cstdint>

struct ScreenColorStats {
    int32_t meanRed = 0;
    int32_t meanGreen = 0;
    int32_t meanBlue = 0;
    int32_t deviationRed = 0;
    int32_t deviationGreen = 0;
    int32_t deviationBlue = 0;
    friend bool operator==(const ScreenColorStats&, const ScreenColorStats&) = default;
};
static_assert(sizeof(ScreenColorStats) == 24);
