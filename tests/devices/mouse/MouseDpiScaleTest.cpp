/*
 * Checks the conversion between the DPI numbers a user sees and the codes a mouse stores, in both
 * directions and for two sensors. One sensor has an even scale; the other doubles its step above
 * code 48, so its numbers are checked on both sides of that point. The last test builds the scale
 * from an info block instead of from plain values.
 */
#include "devices/mouse/MouseDpiScale.h"

#include <gtest/gtest.h>

namespace {

struct DpiCase {
    std::uint16_t sensor;
    int step;
    int lowest;
    int number;
    int code;
};

class NumberToCode : public ::testing::TestWithParam<DpiCase> {};

TEST_P(NumberToCode, GivesTheCodeOfTheNumber) {
    const DpiCase& c = GetParam();
    EXPECT_EQ(MouseDpiScale(c.sensor, c.step, c.lowest).ToCode(c.number), c.code);
}

// On the even scale 620 is (620 - 100) / 50 = 10.4, cut to code 10, and a number below the lowest
// gives 0. On 0x3325, code 48 is 4900 and code 49 is 5100, so 5000 falls back to 48. A step of 0
// gives code 0.
INSTANTIATE_TEST_SUITE_P(Sensors, NumberToCode,
                         ::testing::Values(DpiCase{0x3389, 50, 100, 620, 10}, DpiCase{0x3389, 50, 100, 50, 0},
                                           DpiCase{0x3389, 50, 100, 5500, 108},
                                           DpiCase{0x3325, 100, 100, 4900, 48}, DpiCase{0x3325, 100, 100, 5000, 48},
                                           DpiCase{0x3325, 100, 100, 5100, 49}, DpiCase{0x3325, 100, 100, 5300, 50},
                                           DpiCase{0x3325, 100, 100, 5500, 51}, DpiCase{0x3325, 100, 100, 4850, 47},
                                           DpiCase{0x3325, 0, 100, 5000, 0}, DpiCase{0x3389, 0, 0, 800, 0}));

TEST(MouseDpiScale, ShowsCodesOnBothScales) {
    EXPECT_EQ(MouseDpiScale(0x3389, 50, 100).ToNumber(10), 600);
    EXPECT_EQ(MouseDpiScale(0x3389, 50, 100).ToNumber(60), 3100);
    EXPECT_EQ(MouseDpiScale(0x3325, 100, 100).ToNumber(48), 4900);
    EXPECT_EQ(MouseDpiScale(0x3325, 100, 100).ToNumber(50), 5300);
}

// A number typed above the sensor's range, or a code from an edited file, gives the highest code.
TEST(MouseDpiScale, TheHighestCodeBoundsTypedNumbersAndCodesFromFiles) {
    // Code 120 is 100 + 120 * 50 = 6100, so 6050 is the last number here below the bound.
    const MouseDpiScale scale(0x3389, 50, 100, 120);
    EXPECT_EQ(scale.ToCode(6100), 120);
    EXPECT_EQ(scale.ToCode(99999), 120);
    EXPECT_EQ(scale.ToCode(6050), 119);
    EXPECT_EQ(scale.BoundCode(9999), 120);
    EXPECT_EQ(scale.BoundCode(-4), 0);
    EXPECT_EQ(scale.BoundCode(77), 77);
    EXPECT_EQ(MouseDpiScale(0x3389, 50, 100).BoundCode(9999), 9999) << "an unknown highest code bounds nothing";
}

// Leaving an edit unchanged must not move its stage: every shown number converts back.
TEST(MouseDpiScale, EveryCodeRoundTrips) {
    for (std::uint16_t sensor : {std::uint16_t{0x3325}, std::uint16_t{0x3389}}) {
        for (int step : {50, 100}) {
            const MouseDpiScale scale(sensor, step, 100);
            for (int code = 0; code <= 255; ++code)
                ASSERT_EQ(scale.ToCode(scale.ToNumber(code)), code) << "sensor " << sensor << " step " << step;
        }
    }
}

TEST(MouseDpiScale, ReadsTheSensorFieldsOfTheInfoBlock) {
    DeviceInfoBlock block;
    // The sensor id is stored low byte first, giving 0x3325.
    block.bytes[9] = 0x25;
    block.bytes[10] = 0x33;
    block.bytes[11] = 100;
    block.bytes[14] = 100;
    const MouseDpiScale scale(block);
    EXPECT_EQ(scale.ToNumber(50), 5300);
    EXPECT_EQ(scale.ToCode(5500), 51);
}

}  // namespace
