// The click light: a click in mode 6 lights the whole mouse, and the click fade lets it go out.
#include <gtest/gtest.h>

#include "tests/devices/mouse/MouseLightRig.h"

namespace {

using lighttest::MouseLightRig;
using lighttest::ScriptedRandom;
using lighttest::Word;

// Drives a light engine without a device and checks the click light through the level and the
// state kept for each LED. A click sets the level to 255 and the state to 1 (rising). A frame that
// reaches the top switches the state to 2 (falling) and takes 15 off, and the LED's brightness is
// scaled by level / 256.
LightRgb Wheel(int index) { return ColorWheelTable[static_cast<std::size_t>(index)]; }

TEST(MouseClickLight, ClickLightsEveryLedInANewWheelColour) {
    ScriptedRandom random;
    // Three draws are scripted for fifteen LEDs; later draws give 0, so LED 14 expects wheel entry
    // 0.
    random.Script({5, 40, 100});
    MouseLightRig rig;
    rig.SetLight(6, 1);
    rig.engine.TriggerClickLight();
    EXPECT_EQ(random.draws, 15) << "one colour per LED of the page";
    for (int led = 0; led < 15; ++led) {
        EXPECT_EQ(rig.levels[static_cast<std::size_t>(led)], 255) << led;
        EXPECT_EQ(rig.engine.ClickState(led), 1) << led;
    }
    EXPECT_EQ(rig.levels[15], 0) << "the page has no LED 15";
    rig.Frame();
    EXPECT_EQ(rig.Led(0), Word(Wheel(5), 255 * 240 / 256));
    EXPECT_EQ(rig.Led(2), Word(Wheel(100), 255 * 240 / 256));
    EXPECT_EQ(rig.Led(14), Word(Wheel(0), 255 * 240 / 256));
    EXPECT_EQ(rig.engine.ClickState(0), 2);
}

TEST(MouseClickLight, LedsAreDarkSeventeenFramesAfterAClick) {
    MouseLightRig rig;
    rig.SetLight(6, 0, 1, {10, 20, 30});
    rig.engine.TriggerClickLight();
    // 255 is 17 steps of 15, so 16 frames leave a level of 15, shown as brightness 255 * 15 / 256
    // = 14, and one more frame reaches 0. The three extra frames below check that the level stays
    // there and does not wrap.
    rig.Frame(16);
    EXPECT_EQ(rig.Led(7), Word({10, 20, 30}, 255 * 15 / 256));
    rig.Frame();
    for (int led = 0; led < 15; ++led)
        EXPECT_EQ(rig.Led(led), Word({10, 20, 30}, 0)) << led;
    rig.Frame(3);
    EXPECT_EQ(rig.levels[7], 0);
    EXPECT_EQ(rig.engine.ClickState(7), 2) << "a faded LED stays falling until the next click";
    rig.engine.TriggerClickLight();
    EXPECT_EQ(rig.engine.ClickState(7), 1);
}

TEST(MouseClickLight, RisingLedGrowsToTheTopThenFalls) {
    MouseLightRig rig;
    rig.SetLight(6, 0);
    rig.engine.MarkClickedLed(3, 1);
    rig.levels[3] = 100;
    rig.Frame();
    EXPECT_EQ(rig.levels[3], 115);
    EXPECT_EQ(rig.engine.ClickState(3), 1);
    // 250 + 15 would pass 255, so this frame tops out, turns the LED to falling and ends one step
    // below the top, at 240.
    rig.levels[3] = 250;
    rig.Frame();
    EXPECT_EQ(rig.levels[3], 240);
    EXPECT_EQ(rig.engine.ClickState(3), 2);
}

TEST(MouseClickLight, ClickInAnotherModeChangesNothing) {
    ScriptedRandom random;
    for (uint8_t mode : {0, 5, 11, 12}) {
        MouseLightRig rig;
        // Multicolour is on, so a click that took effect here would also show up as a random draw.
        rig.SetLight(mode, 1);
        rig.engine.TriggerClickLight();
        EXPECT_EQ(random.draws, 0) << int(mode);
        EXPECT_EQ(rig.levels, (std::array<uint8_t, kMouseLightSlots>{})) << int(mode);
        EXPECT_EQ(rig.engine.ClickState(0), 0) << int(mode);
    }
}

TEST(MouseClickLight, LedOutsideTheStateArraysIsIgnored) {
    MouseLightRig rig;
    rig.SetLight(6, 0);
    // kMouseLightSlots is the first index past the arrays.
    for (int led : {-1, kMouseLightSlots, 100000})
        rig.engine.ClickLightLed(led, 1);
    EXPECT_EQ(rig.levels, (std::array<uint8_t, kMouseLightSlots>{}));
    EXPECT_EQ(rig.engine.ClickState(-1), 0);
    EXPECT_EQ(rig.engine.ClickState(kMouseLightSlots), 0);
}

}  // namespace
