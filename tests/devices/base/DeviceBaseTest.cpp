/*
 * Exercises the base device alone, with no page and no hardware: cyclic stepping, the fade of
 * reactive levels, the light pattern, the LED colours, the shared effects, and the state and
 * folder calls. The tests that need a device build a new one, seed it through its setters or
 * through the protected arrays that a small subclass exposes, run a step and read the result back.
 * Colours are packed with red in the low byte and brightness in the top one. Time and user folders
 * are process-wide, so the tests that touch them replace them first.
 */
#include "devices/base/ZelvaronUSBDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/win/Clock.h"
#include "platform/win/Utf8.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

// Forward, a sum that reaches the period becomes 0 and the remainder is dropped: 190 + 7 with
// period 192 gives 0, not 5. Backward from below the step gives period minus step: 3 - 7 with
// period 52 gives 45, not 48. The sum is kept in eight bits before it is compared, so 250 + 20 =
// 270 becomes 14, which is under 192 and stays.
TEST(StepCyclic, WrapsForwardToZeroAndBackwardToPeriodMinusStep) {
    struct Case {
        uint8_t forward, period, value, step, expected;
    };
    const Case cases[] = {{1, 192, 191, 1, 0}, {1, 192, 190, 7, 0}, {0, 192, 0, 1, 191},
                          {0, 52, 3, 7, 45},   {1, 192, 250, 20, 14}, {1, 128, 5, 1, 6}};
    // The casts make a failure print numbers; a uint8_t would be streamed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(CZelvaronUSBDevice::StepCyclic(c.forward, c.period, c.value, c.step), c.expected)
            << int(c.forward) << " " << int(c.period) << " " << int(c.value) << " " << int(c.step);
}

// The base device with its protected state in reach.
class Device : public CZelvaronUSBDevice {
public:
    // A reference, so that a test can both seed a level and read it.
    uint8_t& Level(int i) { return reactiveLevels_[i]; }
    std::array<uint8_t, kLightPatternSize>& Pattern() { return lightPattern_; }
};

// Type 29 takes 35 from 200 three times, then 10 once the level is below 128. Type 0 takes 40, 40,
// 30, 30, 15, 15, 8, 8 and 1 as the level falls through the bands.
TEST(DecayReactiveLevel, StepsByLevelAndType) {
    Device device;
    auto fades = [&](int type, int steps) {
        // Seeded again on each call, so the second run does not start where the first one ended.
        device.Level(3) = 200;
        std::vector<int> levels;
        for (int i = 0; i < steps; ++i) {
            device.DecayReactiveLevel(3, type);
            levels.push_back(device.Level(3));
        }
        return levels;
    };
    EXPECT_EQ(fades(29, 4), (std::vector<int>{165, 130, 95, 85}));
    EXPECT_EQ(fades(0, 9), (std::vector<int>{160, 120, 90, 60, 45, 30, 22, 14, 13}));
    // A level already at 0 must stay there; a subtraction in eight bits would wrap to a bright
    // value.
    device.Level(4) = 0;
    device.DecayReactiveLevel(4, 11);
    EXPECT_EQ(device.Level(4), 0);
}

// For types 0, 11 and 29 the amounts are 40, 40, 35 from 128 up; 30, 20, 10 from 64; 15, 10, 5
// from 32; 8, 5, 2 from 17; and 1 for each type from 16 down to 1.
TEST(DecayReactiveLevel, TakesTheAmountOfTheLevelsBandAndTheType) {
    // The edges of every band of levels, by fade type (0, 11, 29 and any other).
    struct Case {
        int level, type0, type11, type29, other;
    };
    const Case cases[] = {{255, 215, 215, 220, 215}, {128, 88, 88, 93, 88}, {127, 97, 107, 117, 97},
                          {64, 34, 44, 54, 34},      {63, 48, 53, 58, 53},  {32, 17, 22, 27, 22},
                          {31, 23, 26, 29, 23},      {17, 9, 12, 15, 9},    {16, 15, 15, 15, 15},
                          {1, 0, 0, 0, 0},           {0, 0, 0, 0, 0}};
    Device device;
    const auto decayed = [&](int level, int type) {
        device.Level(7) = static_cast<uint8_t>(level);
        device.DecayReactiveLevel(7, type);
        return device.Level(7);
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decayed(c.level, 0), c.type0) << c.level;
        EXPECT_EQ(decayed(c.level, 11), c.type11) << c.level;
        EXPECT_EQ(decayed(c.level, 29), c.type29) << c.level;
        // An unlisted type, even a negative one, fades as type 0 does.
        for (int type : {5, -1})
            EXPECT_EQ(decayed(c.level, type), c.other) << c.level << " type " << type;
    }
    // The indexes just below and just past the array must be ignored; level 0 is the witness that
    // they did not land on a real entry.
    device.Level(0) = 90;
    device.DecayReactiveLevel(-1, 0);
    device.DecayReactiveLevel(kMaxLightLeds, 0);
    EXPECT_EQ(device.Level(0), 90);
}

// The pattern is a ring of 23 entries: a lit entry 0 moves to 1 with argument 1, and two turns
// with argument 0 take it through 0 to 22.
TEST(LightPattern, RotatesAndLightsItsFirstNineEntries) {
    Device device;
    device.Pattern()[0] = 1;
    device.RotatePattern(1);
    EXPECT_EQ(device.Pattern()[1], 1);
    device.RotatePattern(0);
    device.RotatePattern(0);
    EXPECT_EQ(device.Pattern()[22], 1);
    // Entry 8 is the last that lights a key. Entry 22 is lit too, yet its level stays 0, which
    // shows where the copying stops.
    device.Pattern()[8] = 1;
    device.LightPatternKeys();
    EXPECT_EQ(device.Level(8), 255);
    EXPECT_EQ(device.Level(22), 0);
    device.ClearReactiveBuffers();
    EXPECT_EQ(device.Level(8), 0);
    EXPECT_EQ(device.Pattern()[22], 0);
}

TEST(LedColours, RangeAndCountChanges) {
    Device device;
    device.SetLedCount(15);
    device.SetLedColor(3, 0x80FF8000);
    EXPECT_EQ(device.GetLedColor(3), 0x80FF8000u);
    // With a count of 15 the valid indexes are 0 to 14. A write outside them is dropped and a read
    // outside them gives 0.
    device.SetLedColor(-1, 1);
    device.SetLedColor(15, 1);
    EXPECT_EQ(device.GetLedColor(-1), 0u);
    EXPECT_EQ(device.GetLedColor(15), 0u);
    device.SetLedCount(15);  // the same count clears the colours again
    EXPECT_EQ(device.GetLedColor(3), 0u);
}

// 127 calls bring the breathing step to 127, and the next call wraps it to 0 and moves the colour
// wheel on.
TEST(BaseEffects, BreathingStepsAndChangesColourAtZero) {
    Device device;
    device.SetLedCount(2);
    device.SetLightInfo(5 | 4 << 8 | 1 << 24, 1, 0, 0);  // direction 1, brightness 4, multicolour
    for (int i = 0; i < 127; ++i)
        device.EffectBreathing();
    // Brightness level 4 stands for 255, so the top byte is the table entry scaled by 255 / 256.
    EXPECT_EQ(device.GetLedColor(0) >> 24, BreathingTable[127] * 255u / 256);
    device.EffectBreathing();  // back to step 0: the colour moves on by 16
    const LightRgb wheel = ColorWheelTable[16];
    EXPECT_EQ(device.GetLedColor(1) & 0xFFFFFF, wheel.Red | wheel.Green << 8 | wheel.Blue << 16);
    EXPECT_EQ(device.EffectStatic(), 2);
}

TEST(BaseEffects, BrightnessLevelsAboveFourAreTheBrightest) {
    Device device;
    device.SetLedCount(1);
    const std::pair<uint32_t, uint32_t> levels[] = {{0, 0},   {1, 80},  {2, 135},  {3, 195},
                                                    {4, 255}, {5, 255}, {200, 255}};
    for (auto [level, brightness] : levels) {
        // The second word carries red in its second byte, while the LED colour has red in its
        // lowest.
        device.SetLightInfo(6 | level << 8, 0xFF << 8, 0, 0);
        device.EffectStatic();
        EXPECT_EQ(device.GetLedColor(0), 0xFFu | brightness << 24) << level;
    }
}

TEST(BaseEffects, BlinkHalfPeriodFollowsTheSpeedLevel) {
    win::FakeClock clock;
    win::InstallClock(&clock);
    Device device;
    device.SetLedCount(1);
    for (auto [speed, halfPeriod] : {std::pair{4u, 200ms}, std::pair{0u, 1600ms}}) {
        device.SetLightInfo(23 | 4 << 8 | speed << 16, 0xFF << 8, 0, 0);
        // Two seconds exceed even the longest half period, 1600 ms, so this call begins a fresh
        // half. The checks then fall 20 ms before and 20 ms after its end.
        clock.Advance(2s);
        device.EffectBlink();
        const uint32_t first = device.GetLedColor(0);
        clock.Advance(halfPeriod - 20ms);
        device.EffectBlink();
        EXPECT_EQ(device.GetLedColor(0), first) << speed;
        clock.Advance(40ms);
        device.EffectBlink();
        EXPECT_NE(device.GetLedColor(0), first) << speed;
    }
    // The clock is a local object, so it is uninstalled before it goes out of scope.
    win::InstallClock(nullptr);
}

TEST(DeviceState, PowerStateNeedsPowerReportingAndPagesWithoutXmlHaveNoKeys) {
    Device device;
    device.SetPowerState(1);
    EXPECT_EQ(device.GetPowerState(), 0);
    device.SetPowerReporting(1);
    device.SetPowerState(1);
    EXPECT_EQ(device.GetPowerState(), 1);
    // Counts other than 0 go in first, so the zeros below prove that InitDevice resets them.
    device.SetKeyCount(11);
    device.SetLedCount(4);
    device.InitDevice();
    EXPECT_EQ(device.GetKeyCount(), 0);
    EXPECT_EQ(device.GetLedCount(), 0);
    EXPECT_TRUE(device.CollectUsedMacros().empty());
    EXPECT_TRUE(device.IsLinkOnline());
    EXPECT_EQ(device.WriteMacros({1}), 0);
}

TEST(DeviceFolders, UserFolderIsMadeOnFirstUse) {
    // Declared before the device, so that the replaced folders outlast it.
    testsupport::ScopedUserFolders folders;
    Device device;
    device.SetDeviceFolderName(L"mouse");
    const CDuiString folder = device.GetUserDataDir();
    EXPECT_EQ(win::WideToUtf8(folder.str()), folders.DataHome() + "/KARVO Sela V2/mouse/");
    EXPECT_TRUE(std::filesystem::is_directory(folders.DataHome() + "/KARVO Sela V2/mouse"));
    EXPECT_TRUE(device.GetDefaultProfilePath().str().ends_with(L"DefaultData/mouse.Json"));
}

}  // namespace
