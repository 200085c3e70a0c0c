// The mouse light thread's dispatch: which generator a mode runs and how many counts apart.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/devices/mouse/MouseLightRig.h"

namespace {

using lighttest::MouseLightRig;

// Checks when the engine renders and who does the painting. Modes 0 to 11 wait until the caller's
// count reaches a threshold set by mode and speed, then render and put the count back to 0; modes
// from 12 up play the custom effect on every turn and leave the count alone. The recording host
// counts the effects handed to the device, while modes 0, 5, 6, 9 and 11 make no call on it. The
// last test runs the built-in modes on out-of-range state.
struct PacingCase {
    uint8_t mode;
    std::array<unsigned, 5> thresholds;  // by speed level 0-4
};

class MouseLightPacing : public ::testing::TestWithParam<PacingCase> {};

// Runs turns with a rising count as the light thread does and returns the counts at which the
// mode rendered.
std::vector<unsigned> RenderCounts(MouseLightRig& rig, int turns) {
    std::vector<unsigned> counts;
    unsigned count = 0;
    for (int t = 0; t < turns; ++t) {
        ++count;
        // RunTurn takes the count by reference and zeroes it when the mode renders, so the value
        // is saved first. Since counting restarts from 0, the list holds the gaps between renders,
        // not running totals.
        const unsigned before = count;
        rig.engine.RunTurn(count, rig.host);
        if (count == 0)
            counts.push_back(before);
    }
    return counts;
}

TEST_P(MouseLightPacing, RendersEveryThresholdCounts) {
    const PacingCase& c = GetParam();
    for (uint8_t speed = 0; speed < 5; ++speed) {
        MouseLightRig rig;
        rig.SetLight(c.mode, 0, 1, {10, 20, 30}, 4, speed);
        const unsigned threshold = c.thresholds[speed];
        // Turns worth three thresholds must give exactly three renders: mode 5 at speed 0 runs 48
        // turns and renders each time the count reaches 16.
        const std::vector<unsigned> counts = RenderCounts(rig, static_cast<int>(3 * threshold));
        EXPECT_EQ(counts, (std::vector<unsigned>{threshold, threshold, threshold}))
            << "mode " << int(c.mode) << " speed " << int(speed);
    }
}

// Level 4 is the fastest. Mode 5 needs twice the counts of the other modes that depend on speed,
// and mode 11 renders on every second count whatever the speed.
INSTANTIATE_TEST_SUITE_P(Modes, MouseLightPacing,
                         ::testing::Values(PacingCase{0, {8, 6, 4, 2, 1}}, PacingCase{1, {8, 6, 4, 2, 1}},
                                           PacingCase{2, {8, 6, 4, 2, 1}}, PacingCase{3, {8, 6, 4, 2, 1}},
                                           PacingCase{4, {8, 6, 4, 2, 1}}, PacingCase{5, {16, 12, 8, 4, 2}},
                                           PacingCase{6, {8, 6, 4, 2, 1}}, PacingCase{7, {8, 6, 4, 2, 1}},
                                           PacingCase{8, {8, 6, 4, 2, 1}}, PacingCase{9, {8, 6, 4, 2, 1}},
                                           PacingCase{10, {8, 6, 4, 2, 1}}, PacingCase{11, {2, 2, 2, 2, 2}}));

TEST(MouseLightDispatch, BaseEffectsGoToTheDevice) {
    const std::pair<uint8_t, const char*> modes[] = {{1, "spectrum"},          {2, "breathing"},
                                                     {3, "static"},            {4, "blink"},
                                                     {7, "breathing palette"}, {8, "blink palette"},
                                                     {10, "off"}};
    for (const auto& [mode, effect] : modes) {
        MouseLightRig rig;
        rig.SetLight(mode, 0);
        rig.Frame(3);
        // Comparing the whole map also fails a mode that calls a second effect besides its own.
        EXPECT_EQ(rig.host.calls, (std::map<std::string, int>{{effect, 3}})) << int(mode);
    }
}

TEST(MouseLightDispatch, EngineModesCallNothingOnTheDevice) {
    for (uint8_t mode : {0, 5, 6, 9, 11}) {
        MouseLightRig rig;
        rig.SetLight(mode, 1);
        rig.Frame(3);
        EXPECT_TRUE(rig.host.calls.empty()) << int(mode);
    }
}

TEST(MouseLightDispatch, CustomEffectsPlayEveryTurnAndKeepTheCount) {
    for (int mode : {12, 100, 255}) {
        MouseLightRig rig;
        rig.SetLight(static_cast<uint8_t>(mode), 0);
        unsigned count = 0;
        for (int t = 0; t < 4; ++t)
            rig.engine.RunTurn(++count, rig.host);
        // A count of 4 after four turns shows that playing the effect list did not reset it.
        EXPECT_EQ(count, 4u) << mode;
        EXPECT_EQ(rig.host.calls, (std::map<std::string, int>{{"effect list", 4}})) << mode;
    }
}

TEST(MouseLightDispatch, SpeedLevelPastTheTableCountsAsTheFastest) {
    for (uint8_t speed : {5, 14, 255}) {
        MouseLightRig rig;
        rig.SetLight(5, 0, 1, {10, 20, 30}, 4, speed);
        // Mode 5 has a threshold of 2 at level 4, so four turns render twice.
        EXPECT_EQ(RenderCounts(rig, 4), (std::vector<unsigned>{2, 2})) << int(speed);
    }
}

TEST(MouseLightDispatch, FindLedIndexTakesTheLowByteOfAnLed) {
    // 16 is the answer for no LED. 0x10F keeps 0x0F and gives 15, 0x1000 keeps 0, and -1 has the
    // low byte 255, which is past the last LED.
    const std::pair<int, int> cases[] = {{0, 0}, {15, 15}, {16, 16}, {255, 16}, {0x10F, 15}, {-1, 16}, {0x1000, 0}};
    for (const auto& [value, led] : cases)
        EXPECT_EQ(CMouseLightEngine::FindLedIndex(value), led) << value;
}

// Every mode and style on a page with fewer LEDs than the tables name, from state a device or
// file may hold out of range: only the page's LEDs are painted (the sanitizers check the rest).
TEST(MouseLightBounds, EffectsPaintOnlyThePagesLeds) {
    for (int ledCount : {0, 5, 15}) {
        for (uint8_t mode = 0; mode <= 11; ++mode) {
            for (uint8_t style = 0; style <= 6; ++style) {
                MouseLightRig rig(ledCount);
                const auto multi = static_cast<uint8_t>(mode % 2);
                rig.SetLight(mode, multi, static_cast<uint8_t>(style % 2), {1, 2, 3}, 200, 200);
                rig.audio.AudioMode = style;
                rig.audio.SevenColorFlags = 1;
                rig.effectStep = 255;
                rig.colorStep = 255;
                rig.engineByte = 255;
                rig.colorIndexes.fill(255);
                rig.pattern.fill(1);
                // LED 15 has a cell in the ripple matrix but is on none of these pages, whose last
                // LED is 14 at most.
                rig.engine.StartRipple(15, 1);
                rig.engine.TriggerClickLight();
                // Negative and extreme values, sent again before each frame, take the band
                // arithmetic to the limits of int32_t.
                const int32_t loud[kMouseBandCount] = {2000, -5, INT32_MAX, INT32_MIN, 0, 1, 2, 3, 4};
                for (int frame = 0; frame < 12; ++frame) {
                    rig.engine.SetAudioSpectrum(loud, 500);
                    rig.Frame();
                }
                EXPECT_EQ(rig.leds.size(), static_cast<std::size_t>(ledCount));
            }
        }
    }
}

}  // namespace
