// The common light's five steps as the LED words they give, step by step.
#include <gtest/gtest.h>

#include <vector>

#include "devices/light/LightOps.h"
#include "devices/light/LightTables.h"
#include "shell/LightSync.h"

namespace {

// Steps the common light by hand, without a window or a thread, and compares each result with a
// packed LED word or a table entry. A test sets a state, then calls the step method of one effect;
// the object keeps its position between calls, so the order and number of calls decide the
// expected value. Breathing and the colour cycle move on with each call, blinking goes by the time
// passed in, and CountTick tells when a step is due.
uint32_t Word(const SyncColor& color) { return light::PackLed(color.colour, color.brightness); }

// The colour is fixed at red 10, green 20 and blue 30, which read 1E140A in the low bytes of a
// packed word.
LightSyncState State(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t direction, uint8_t multi)
{
    return LightSyncState{mode, brightness, speed, direction, multi, 10, 20, 30};
}

TEST(LightSyncTest, StaticAndOffGiveTheFixedColourAndDarkness)
{
    const struct {
        uint8_t brightness;
        // The brightness is the top byte, followed by blue, green and red. Level 1 becomes 0x50,
        // which is 80, and level 4 becomes 0xFF.
        uint32_t word;
    } cases[] = {{0, 0x001E140Au}, {1, 0x501E140Au}, {4, 0xFF1E140Au}};
    for (const auto& c : cases) {
        CLightSync sync;
        sync.SetState(State(1, c.brightness, 0, 0, 0));
        EXPECT_EQ(Word(sync.StepStatic()), c.word) << int(c.brightness);
        EXPECT_EQ(Word(sync.StepOff()), 0u);
    }
}

TEST(LightSyncTest, BreathingFollowsTheCurveEitherWay)
{
    const struct {
        uint8_t direction;
        std::vector<int> positions;
    } cases[] = {{1, {1, 2, 3}}, {0, {127, 126, 125}}};
    for (const auto& c : cases) {
        CLightSync sync;
        sync.SetState(State(0, 4, 0, c.direction, 0));
        for (int position : c.positions) {
            const SyncColor color = sync.StepBreathing();
            EXPECT_EQ(color.colour, (LightRgb{10, 20, 30}));
            // The product is taken before the shift, so full brightness 255 is scaled by the
            // table's value over 256.
            EXPECT_EQ(color.brightness, 255 * BreathingTable[position] >> 8) << position;
        }
    }
}

TEST(LightSyncTest, MultiColourBreathingChangesColourOnlyAtTheDarkestPositions)
{
    CLightSync sync;
    sync.SetState(State(0, 2, 0, 1, 1));
    // Position 1 advances the wheel by 16, position 2 does not; 128 steps later it is back at 0.
    EXPECT_EQ(sync.StepBreathing().colour, ColorWheelTable[16]);
    EXPECT_EQ(sync.StepBreathing().colour, ColorWheelTable[16]);
    SyncColor color;
    // With the two steps above this makes 128, one full round. The wheel has gained a second 16 by
    // then, hence entry 32.
    for (int i = 0; i < 126; ++i)
        color = sync.StepBreathing();
    EXPECT_EQ(color.colour, ColorWheelTable[32]) << "position 0";
    EXPECT_EQ(color.brightness, 0);
}

TEST(LightSyncTest, ColourCycleWalksTheWheelAndWraps)
{
    CLightSync sync;
    sync.SetState(State(3, 3, 0, 0, 0));
    // The cycle also moves before it reads, so the first step gives entry 1 and the 192nd wraps to
    // entry 0. Brightness level 3 is 195.
    for (int entry = 1; entry < 192; ++entry)
        ASSERT_EQ(Word(sync.StepColorCycle()), light::PackLed(ColorWheelTable[entry], 195)) << entry;
    EXPECT_EQ(sync.StepColorCycle().colour, ColorWheelTable[0]);
}

TEST(LightSyncTest, BlinkTogglesAfterItsHalfPeriodBySpeed)
{
    const struct {
        uint8_t speed;
        uint32_t period;
    } cases[] = {{0, 1600}, {4, 200}};
    for (const auto& c : cases) {
        CLightSync sync;
        sync.SetState(State(2, 4, c.speed, 0, 0));
        uint32_t now = 100000;
        EXPECT_EQ(Word(sync.StepBlink(now)), 0xFF1E140Au) << "the first step turns it on";
        // One millisecond short of the half period the light is still on: at speed 0 that is 1599,
        // and 1600 turns it off.
        EXPECT_EQ(Word(sync.StepBlink(now + c.period - 1)), 0xFF1E140Au);
        EXPECT_EQ(Word(sync.StepBlink(now + c.period)), 0u);
        EXPECT_EQ(Word(sync.StepBlink(now + 2 * c.period)), 0xFF1E140Au);
    }
    CLightSync wheel;
    wheel.SetState(State(2, 1, 4, 0, 1));
    EXPECT_EQ(wheel.StepBlink(1000).colour, ColorWheelTable[14]);
    wheel.StepBlink(1200);
    // The wheel moves on through the dark half too: entry 14 at the first lighting, 42 at the
    // second, 28 further after two toggles.
    EXPECT_EQ(wheel.StepBlink(1400).colour, ColorWheelTable[42]);
}

TEST(LightSyncTest, TheSpeedLevelSetsHowManyTicksMakeAStep)
{
    const struct {
        uint8_t speed;
        int ticks;
    } cases[] = {{0, 8}, {1, 6}, {2, 4}, {3, 2}, {4, 1}};
    for (const auto& c : cases) {
        CLightSync sync;
        sync.SetState(State(1, 4, c.speed, 0, 0));
        sync.ResetTicks(0);
        int due = 0;
        // The loop makes 16 counts, at 2, 4 and so on to 32. Speed 0 needs 8 for a step and gives
        // 2 steps, speed 4 gives 16.
        for (uint32_t now = 2; now <= 2 * 16; now += 2)
            due += sync.CountTick(now) ? 1 : 0;
        EXPECT_EQ(due, 16 / c.ticks) << int(c.speed);
        EXPECT_FALSE(sync.CountTick(32)) << "a tick count that has not moved on counts nothing";
    }
    CLightSync outside;
    // Speed 4 would step on every tick, so a false here can only come from the mode.
    outside.SetState(State(5, 4, 4, 0, 0));
    EXPECT_FALSE(outside.CountTick(10)) << "a mode outside 0 to 4 never steps";
}

}  // namespace
