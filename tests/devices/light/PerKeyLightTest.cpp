// The per-key custom light modes drawn over a frame.
#include "devices/light/PerKeyLight.h"

#include <gtest/gtest.h>

#include <chrono>

#include "devices/light/LightOps.h"
#include "platform/win/Tick.h"
#include "tests/platform/win/InstalledFakeClock.h"

namespace {

using namespace std::chrono_literals;

// No entry in these tests produces this word, so an LED that still holds it was left alone by the
// per-key pass.
constexpr uint32_t kGenerator = 0x80112233;

// Light stays at 4 in each entry; the steady modes then come out at brightness 255, as the
// expected words below show.
LightInfoRecord Entry(uint8_t mode, uint8_t valid, uint8_t speed = 4, LightRgb colour = {0, 0, 255}, uint8_t multi = 0) {
    LightInfoRecord entry;
    entry.SelectItem = mode;
    entry.Valid = valid;
    entry.Speed = speed;
    entry.Light = 4;
    entry.MultiColor = multi;
    entry.Red = colour.Red;
    entry.Green = colour.Green;
    entry.Blue = colour.Blue;
    return entry;
}

class PerKeyLight : public ::testing::Test {
protected:
    // Ten seconds is several blink periods of about 1.6 s, so no test draws with the clock still
    // at its start.
    PerKeyLight() { fake.clock.Advance(10s); }

    // The light thread's turn: the generator's frame, then the per-key pass.
    void Turn() {
        // The refill wipes the previous turn's drawing. Without it an LED that the pass skips
        // would keep an old colour and look as if it had been drawn.
        leds.assign(leds.size(), kGenerator);
        keys.ApplyKeyEffects(list, leds);
    }
    // These calls already draw, so the counts in the tests below take this as call one.
    void Initialise() {
        keys.KeyEffectBreathing(list, leds, true);
        keys.KeyEffectBlink(list, leds, true);
        keys.KeyEffectSpectrum(list, leds, true);
    }

    wintest::InstalledFakeClock fake;
    CPerKeyLight keys;
    CPerKeyLight::List list;
    std::vector<uint32_t> leds = std::vector<uint32_t>(8, kGenerator);
};

TEST_F(PerKeyLight, ValidBreathingEntryTakesSixteenCallsPerBreath) {
    list = {Entry(0, 1)};
    // The initialising call draws as the first of the sixteen.
    Initialise();
    // At speed 4 the phase moves 8 of 128 per call. Initialise and these 14 turns make 15 calls,
    // which draws phase 120; the sixteenth completes the 128 and is black.
    for (int call = 2; call < 16; ++call)
        Turn();
    EXPECT_EQ(leds[0], light::PackLed({0, 0, 255}, static_cast<uint8_t>(BreathingTable[8 * 16 - 8] * 255 / 256)));
    Turn();
    EXPECT_EQ(leds[0], light::PackLed({0, 0, 255}, 0));
    EXPECT_EQ(leds[1], kGenerator);
}

TEST_F(PerKeyLight, EntriesWithoutTheValidFlagLeaveTheGeneratorsColour) {
    list = {Entry(0, 0), Entry(3, 0)};
    Initialise();
    Turn();
    EXPECT_EQ(leds[0], kGenerator);
    EXPECT_EQ(leds[1], kGenerator);
}

TEST_F(PerKeyLight, StaticDarkAndUnknownModes) {
    // Modes 1 and 4 draw without the valid flag, while mode 9 is not drawn even with it.
    list = {Entry(1, 0, 0, {5, 6, 7}), Entry(4, 0), Entry(9, 1)};
    Initialise();
    Turn();
    EXPECT_EQ(leds[0], light::PackLed({5, 6, 7}, 255));
    EXPECT_EQ(leds[1], 0u);
    EXPECT_EQ(leds[2], kGenerator);
}

TEST_F(PerKeyLight, BlinkSwitchesOnAtTheFirstCallAndTogglesEvery1600Ms) {
    list = {Entry(2, 0, 0, {0, 255, 0})};
    Initialise();
    Turn();
    EXPECT_EQ(leds[0], light::PackLed({0, 255, 0}, 255));
    // With 64 tick steps a second, 102 steps are 1593.75 ms, just short of 1600; one more makes
    // 1609.375 ms and toggles.
    fake.clock.Advance(102 * win::kTickStep);
    Turn();
    EXPECT_EQ(leds[0], light::PackLed({0, 255, 0}, 255));
    fake.clock.Advance(win::kTickStep);
    Turn();
    EXPECT_EQ(leds[0], 0u);
    fake.clock.Advance(103 * win::kTickStep);
    Turn();
    EXPECT_NE(leds[0], 0u);
}

TEST_F(PerKeyLight, ColourCyclingStepsTheWheelAtItsPace) {
    list = {Entry(3, 1, 4), Entry(3, 1, 0)};
    Initialise();
    // Initialise plus 15 turns are 16 calls: speed 4 moves one wheel entry per call, speed 0 one
    // entry in eight.
    for (int call = 1; call < 16; ++call)
        Turn();
    EXPECT_EQ(leds[0], light::PackLed(ColorWheelTable[16], 255));
    EXPECT_EQ(leds[1], light::PackLed(ColorWheelTable[2], 255));
}

TEST_F(PerKeyLight, MulticolourBreathingStopsAtTheEndOfTheWheel) {
    list = {Entry(0, 1, 124, {0, 0, 0}, 1)};
    Initialise();
    std::vector<uint32_t> colours{leds[0] & 0x00FFFFFF};
    for (int breath = 1; breath < 196; ++breath) {
        Turn();
        colours.push_back(leds[0] & 0x00FFFFFF);
    }
    // A phase step of 128 ends a breath on every call.
    EXPECT_EQ(colours[0], light::PackLed(ColorWheelTable[0], 0));
    EXPECT_EQ(colours[191], light::PackLed(ColorWheelTable[191], 0));
    // The index does not wrap after 192: it steps back to 191 and then alternates between the two.
    EXPECT_EQ(colours[192], light::PackLed(ColorWheelTable[192], 0));
    EXPECT_EQ(colours[193], light::PackLed(ColorWheelTable[191], 0));
    EXPECT_EQ(colours[194], light::PackLed(ColorWheelTable[192], 0));
}

TEST_F(PerKeyLight, ListLongerThanTheLedsChangesNothingBeyond) {
    // Twenty entries meet three LEDs, so the LED count has to bound the drawing.
    list.assign(20, Entry(4, 1));
    leds.assign(3, kGenerator);
    Initialise();
    keys.ApplyKeyEffects(list, leds);
    EXPECT_EQ(leds, std::vector<uint32_t>(3, 0u));
}

}  // namespace
