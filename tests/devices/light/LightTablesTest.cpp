/*
 * Pins the light engine's lookup tables, so that an edit which shifts a colour or brightness step
 * fails here. The larger tables are sampled at the entries where a ramp turns and then looped over
 * for a rule that spans them, such as a mirrored curve or a lowest value.
 */
#include "devices/light/LightTables.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorWheelTable, SegmentBoundariesAndRepeat) {
    EXPECT_EQ(ColorWheelTable[0], (LightRgb{255, 1, 0}));
    EXPECT_EQ(ColorWheelTable[31], (LightRgb{255, 255, 0}));
    EXPECT_EQ(ColorWheelTable[32], (LightRgb{248, 255, 0}));
    EXPECT_EQ(ColorWheelTable[63], (LightRgb{0, 255, 0}));
    EXPECT_EQ(ColorWheelTable[127], (LightRgb{0, 0, 255}));
    EXPECT_EQ(ColorWheelTable[160], (LightRgb{255, 0, 248}));
    EXPECT_EQ(ColorWheelTable[191], (LightRgb{255, 0, 0}));
    EXPECT_EQ(ColorWheelTable[200], (LightRgb{255, 26, 0}));
    // One turn of the wheel is 192 entries and the last 64 repeat its start, so index 200 equals
    // index 8.
    for (int i = 192; i < 256; ++i)
        EXPECT_EQ(ColorWheelTable[i], ColorWheelTable[i - 192]) << i;
}

TEST(BreathingTable, RisesThenFallsToDark) {
    EXPECT_EQ(BreathingTable[0], 0);
    EXPECT_EQ(BreathingTable[11], 12);
    EXPECT_EQ(BreathingTable[63], 255);
    EXPECT_EQ(BreathingTable[64], 255);
    EXPECT_EQ(BreathingTable[127], 0);
    // The curve mirrors about its middle: 0 pairs with 127 and 63 with 64, which holds the peak
    // for two entries.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(BreathingTable[i], BreathingTable[127 - i]) << i;
}

TEST(WaveTable, NeverDark) {
    EXPECT_EQ(WaveTable[0], 22);
    EXPECT_EQ(WaveTable[47], 255);
    EXPECT_EQ(WaveTable[48], 255);
    EXPECT_EQ(WaveTable[95], 22);
    for (uint8_t v : WaveTable)
        EXPECT_GE(v, 22);
}

TEST(PulseTable, PeakThenDarkTail) {
    EXPECT_EQ(PulseTable[0], 0);
    EXPECT_EQ(PulseTable[24], 255);
    EXPECT_EQ(PulseTable[85], 2);
    EXPECT_EQ(PulseTable[86], 2);
    EXPECT_EQ(PulseTable[87], 1);
    for (int i = 88; i < 192; ++i)
        EXPECT_EQ(PulseTable[i], 0) << i;
}

TEST(SmallLightTables, Values) {
    EXPECT_EQ(PaletteTable[0], (LightRgb{0, 255, 180}));
    EXPECT_EQ(PaletteTable[3], (LightRgb{255, 0, 0}));
    EXPECT_EQ(BrightnessTable, (std::array<uint8_t, 5>{0, 80, 135, 195, 255}));
    EXPECT_EQ(SpeedStepTable, (std::array<uint8_t, 5>{8, 6, 4, 2, 1}));
}

}  // namespace
