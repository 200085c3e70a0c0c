// Custom effect playback: step renderers, pacing and step timing on the fake tick.
#include "devices/light/EffectPlayer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "devices/light/LightOps.h"
#include "platform/win/Tick.h"
#include "tests/platform/win/InstalledFakeClock.h"

namespace {

using namespace std::chrono_literals;

// One list entry at light level 4; the defaults give a plain blue step with neither multicolour
// nor an effect direction.
LedEffectStep Step(uint8_t mode, uint8_t speed, int32_t time, LightRgb colour = {0, 0, 255}, uint8_t multi = 0,
                   uint8_t fx = 0) {
    LedEffectStep step;
    step.Light.SelectItem = mode;
    step.Light.Light = 4;
    step.Light.Speed = speed;
    step.Light.Fx = fx;
    step.Light.MultiColor = multi;
    step.Light.Red = colour.Red;
    step.Light.Green = colour.Green;
    step.Light.Blue = colour.Blue;
    step.Time = time;
    return step;
}

class EffectPlayer : public ::testing::Test {
protected:
    EffectPlayer() { fake.clock.Advance(10s); }

    // The length is kept apart from the vector, so a test can make the two disagree. The player's
    // phase and turn count are not reset here.
    void Load(std::vector<LedEffectStep> list) {
        steps = std::move(list);
        length = static_cast<int>(steps.size());
        position = 0;
    }
    // The position is handed over by reference: the player moves it, and tests read it back
    // afterwards.
    void Play(uint8_t deviceSpeed = 0) { PlayEffectList(player, EffectListRef{lock, steps, position, length}, leds, deviceSpeed); }
    // Plays one call per tick step.
    void PlayTick(uint8_t deviceSpeed = 0) {
        // Plays first and advances afterwards, so the first call still sees the starting tick.
        Play(deviceSpeed);
        fake.clock.Advance(win::kTickStep);
    }
    uint8_t Brightness() const { return light::LedComponent(leds[0], 24); }

    // Declared first, so the fake clock is installed before the other members are built and
    // removed after they are gone.
    wintest::InstalledFakeClock fake;
    EffectPlayerState player;
    std::recursive_mutex lock;
    std::vector<LedEffectStep> steps;
    int position = 0;
    int length = 0;
    // The fill is a recognisable pattern: an LED that still holds it was not written.
    std::vector<uint32_t> leds = std::vector<uint32_t>(15, 0x01020304);
};

TEST_F(EffectPlayer, EmptyListDarkensEveryLed) {
    Load({});
    Play();
    for (uint32_t led : leds)
        EXPECT_EQ(led, 0u);
}

TEST_F(EffectPlayer, FastBreathingCompletesABreathIn128Calls) {
    // The step lasts far longer than the test, and Play does not move the clock, so calls alone
    // advance the breath: 64 up to 254 and 64 back to phase 0.
    Load({Step(0, 4, 100000)});
    for (int call = 0; call < 64; ++call)
        Play();
    EXPECT_EQ(leds[0], light::PackLed({0, 0, 255}, 254));
    EXPECT_EQ(leds[14], leds[0]);
    for (int call = 0; call < 64; ++call)
        Play();
    EXPECT_EQ(player.phase, 0);
    EXPECT_EQ(Brightness(), 0);
}

TEST_F(EffectPlayer, PacedRenderersWaitTheirTurns) {
    const struct {
        uint8_t mode;
        uint8_t speed;
        int callsPerStep;
    } cases[] = {{0, 0, 8}, {1, 2, 4}, {4, 3, 2}, {5, 0, 10}, {5, 1, 8}, {0, 9, 1}};
    for (const auto& c : cases) {
        // The player outlives each case, so a phase or a half-finished wait would shift the next
        // count. At 8 calls per step, 24 calls bring the phase to 3.
        player.phase = 0;
        player.turnCount = 0;
        Load({Step(c.mode, c.speed, 100000)});
        for (int call = 0; call < 3 * c.callsPerStep; ++call)
            Play();
        EXPECT_EQ(player.phase, 3) << int(c.mode) << " " << int(c.speed);
    }
}

TEST_F(EffectPlayer, BlinkFollowsTheDeviceSpeedNotTheStep) {
    Load({Step(2, 4, 1000000, {0, 255, 0})});
    Play(0);
    EXPECT_EQ(leds[0], light::PackLed({0, 255, 0}, 255));
    // 1600 ms lie between tick steps 102 and 103.
    fake.clock.Advance(102 * win::kTickStep);
    Play(0);
    EXPECT_EQ(leds[0], light::PackLed({0, 255, 0}, 255));
    fake.clock.Advance(win::kTickStep);
    Play(0);
    EXPECT_EQ(leds[0], 0u);
    // The step asks for speed 4, but the device speed passed to Play sets the pace. At speed 0 the
    // light stays on for 1600 ms; at speed 3 these 26 ticks, a little over 400 ms, are enough to
    // bring it back.
    fake.clock.Advance(26 * win::kTickStep);
    Play(3);
    EXPECT_NE(leds[0], 0u);
}

TEST_F(EffectPlayer, MulticolourBlinkTakesItsHueFromThePhase) {
    Load({Step(2, 4, 1000000, {0, 255, 0}, 1)});
    // One call moves the hue on by 15, from phase 120 to 135.
    player.phase = 120;
    Play(0);
    EXPECT_EQ(player.blinkHue, 135);
    EXPECT_EQ(leds[0], light::PackLed(ColorWheelTable[135], 255));
}

TEST_F(EffectPlayer, WaveRunsBothWays) {
    Load({Step(4, 4, 100000, {0, 0, 255}, 1, 1)});
    player.step = steps[0].Light;
    // The renderer is called directly, so its step is set by hand. The phase carries over from
    // call to call, and the expected values depend on this order. Neighbouring LEDs lie 12 apart
    // on a wheel of 192: 191 + 12 wraps to 11.
    player.phase = 0;
    EffectListStepWave(player, leds);
    EXPECT_EQ(leds[0], light::PackLed(ColorWheelTable[191], 255));
    EXPECT_EQ(leds[1], light::PackLed(ColorWheelTable[11], 255));
    player.step.Fx = 0;
    EffectListStepWave(player, leds);
    EXPECT_EQ(leds[0], light::PackLed(ColorWheelTable[1], 255));
    EXPECT_EQ(leds[1], light::PackLed(ColorWheelTable[13], 255));
    player.step.MultiColor = 0;
    EffectListStepWave(player, leds);
    EXPECT_EQ(leds[0], light::PackLed({0, 0, 255}, light::Scaled(255, WaveTable[13])));
}

TEST_F(EffectPlayer, StepsRepeatWithTheirTimes) {
    Load({Step(1, 4, 1000), Step(1, 4, 500), Step(1, 4, 2000)});
    std::vector<std::pair<int, DWORD>> changes;
    const DWORD start = GetTickCount();
    int last = position;
    while (GetTickCount() - start < 7100) {
        PlayTick();
        if (position != last) {
            changes.push_back({position, GetTickCount() - start});
            last = position;
        }
    }
    ASSERT_GE(changes.size(), 6u);
    const int expectedPositions[] = {1, 2, 0, 1, 2, 0};
    // Running sums of the step times: 1000, then 500 and 2000 more, then the same again. A step
    // never ends early but is noticed only at a tick, and the lateness adds up, so each change is
    // allowed two more ticks of 16 ms: the first by 1032, the second by 1564.
    const int dueAt[] = {1000, 1500, 3500, 4500, 5000, 7000};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(changes[i].first, expectedPositions[i]) << i;
        EXPECT_GT(changes[i].second, static_cast<DWORD>(dueAt[i])) << i;
        EXPECT_LE(changes[i].second, static_cast<DWORD>(dueAt[i] + 2 * 16 * (i + 1))) << i;
    }
}

TEST_F(EffectPlayer, NegativeTimeMovesOnAtTheNextTick) {
    Load({Step(1, 4, -5), Step(1, 4, 100000)});
    // Even a time below zero does not skip the step: it is played once, and the next tick moves
    // on.
    PlayTick();
    EXPECT_EQ(position, 0);
    PlayTick();
    EXPECT_EQ(position, 1);
}

TEST_F(EffectPlayer, UnknownStepModeKeepsTheFrame) {
    Load({Step(3, 4, 100000), Step(9, 4, 100000)});
    Play();
    EXPECT_EQ(leds[0], 0x01020304u);
    position = 1;
    Play();
    EXPECT_EQ(leds[0], 0x01020304u);
}

TEST_F(EffectPlayer, PositionOutsideTheListStartsOver) {
    Load({Step(1, 4, 100000, {9, 9, 9})});
    position = 5;
    Play();
    EXPECT_EQ(position, 0);
    EXPECT_EQ(leds[0], light::PackLed({9, 9, 9}, 255));
    // The length now claims three steps while the vector holds one, so position 2 is within the
    // length but outside the list. It must start over as well.
    length = 3;
    position = 2;
    Play();
    EXPECT_EQ(position, 0);
}

TEST(EffectPlayerKinds, EachKindHasItsOwnState) {
    // The same kind has to return the same object, since playback keeps its phase there between
    // calls.
    EXPECT_EQ(&EffectPlayerFor(LightDeviceKind::Keyboard), &EffectPlayerFor(LightDeviceKind::Keyboard));
    EXPECT_NE(&EffectPlayerFor(LightDeviceKind::Keyboard), &EffectPlayerFor(LightDeviceKind::Mouse));
    EXPECT_NE(&EffectPlayerFor(LightDeviceKind::Headset), &EffectPlayerFor(LightDeviceKind::MousePad));
}

}  // namespace
