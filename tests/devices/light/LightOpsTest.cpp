/*
 * Pins down the small arithmetic helpers shared by the light effects: cyclic stepping, fading,
 * packing and scaling of LED words, and copying of the light records. Most checks use plain
 * values; the copy tests go through a record byte by byte.
 */
#include "devices/light/LightOps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CyclicCase {
    uint8_t forward, period, value, step, expected;
};

// Passing an end does not carry the rest over: 190 + 7 in a period of 192 gives 0, not 5, and 3 -
// 7 in 52 gives 52 - 7 = 45. The sum is a byte, so 250 + 20 becomes 14 before the period is
// checked.
TEST(StepCyclic, WrapsToZeroForwardAndToPeriodLessStepBackward) {
    const CyclicCase cases[] = {
        {1, 192, 191, 1, 0}, {1, 192, 190, 7, 0}, {0, 192, 0, 1, 191}, {0, 52, 3, 7, 45},
        {1, 192, 250, 20, 14}, {1, 96, 95, 1, 0}, {0, 96, 0, 1, 95}, {1, 25, 10, 3, 13},
    };
    for (const CyclicCase& c : cases)
        EXPECT_EQ(light::StepCyclic(c.forward, c.period, c.value, c.step), c.expected)
            << int(c.forward) << " " << int(c.period) << " " << int(c.value) << " " << int(c.step);
}

// Feeds each result back in, as successive frames do.
std::vector<int> FadeSequence(uint8_t level, int type, int steps) {
    std::vector<int> sequence;
    for (int i = 0; i < steps; ++i) {
        level = light::DecayedLevel(level, type);
        sequence.push_back(level);
    }
    return sequence;
}

TEST(DecayedLevel, FadesByLevelBandAndType) {
    // The drop depends on the level reached as well as the type: type 29 loses 35 a step down to
    // 95, then 10.
    EXPECT_EQ(FadeSequence(200, 29, 4), (std::vector<int>{165, 130, 95, 85}));
    EXPECT_EQ(FadeSequence(200, 0, 9), (std::vector<int>{160, 120, 90, 60, 45, 30, 22, 14, 13}));
    EXPECT_EQ(FadeSequence(100, 11, 4), (std::vector<int>{80, 60, 50, 40}));
    EXPECT_EQ(FadeSequence(63, 8, 3), (std::vector<int>{53, 43, 33}));
    // The level stops at 0 and does not wrap round to 255.
    EXPECT_EQ(FadeSequence(2, 21, 3), (std::vector<int>{1, 0, 0}));
}

TEST(LightOps, WordPackingScalingAndClampedLevels) {
    // Red is the lowest byte and brightness the highest.
    EXPECT_EQ(light::PackLed({0x11, 0x22, 0x33}, 0x44), 0x44332211u);
    // 135 * 128 / 256 is 67.5, and the fraction is dropped. Levels and speeds beyond the range
    // take the last entry, as 9 and 0xFF show.
    EXPECT_EQ(light::Scaled(135, 128), 67);
    EXPECT_EQ(light::LevelBrightness(2), 135);
    EXPECT_EQ(light::LevelBrightness(9), 255);
    EXPECT_EQ(light::SpeedSteps(0), 8);
    EXPECT_EQ(light::SpeedSteps(0xFF), 1);
    uint32_t word = light::PackLed({1, 2, 3}, 4);
    light::SetBrightness(word, 200);
    EXPECT_EQ(word, light::PackLed({1, 2, 3}, 200));
}

TEST(LightOps, LightInfoCopiesEveryByte) {
    LightInfoRecord source;
    // Walks the whole record from its first field, which works only while SelectItem comes first.
    // Each byte gets its own non-zero value, so a skipped or swapped one shows.
    uint8_t* bytes = &source.SelectItem;
    for (std::size_t i = 0; i < sizeof(LightInfoRecord); ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    LightInfoRecord target;
    light::StoreLightInfo(target, source);
    const LightInfoRecord copy = light::LoadLightInfo(target);
    const uint8_t* copied = &copy.SelectItem;
    for (std::size_t i = 0; i < sizeof(LightInfoRecord); ++i)
        EXPECT_EQ(copied[i], i + 1) << i;
}

TEST(LightOps, AudioLightInfoStoresEveryByte) {
    AudioLightRecord source;
    uint8_t* bytes = &source.AudioMode;
    for (std::size_t i = 0; i < sizeof(AudioLightRecord); ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    AudioLightRecord target;
    light::StoreAudioLightInfo(target, source);
    const uint8_t* stored = &target.AudioMode;
    for (std::size_t i = 0; i < sizeof(AudioLightRecord); ++i)
        EXPECT_EQ(stored[i], i + 1) << i;
}

}  // namespace
