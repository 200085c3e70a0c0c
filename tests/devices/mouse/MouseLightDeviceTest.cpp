// The light engine run by a connected mouse: its light thread, the click light from the cable
// listener, the music mode's reset and the per-key passes of a profile-light apply.
#include "devices/light/LightOps.h"
#include "platform/win/Tick.h"
#include "tests/devices/mouse/MouseDeviceFixture.h"

namespace mousetest {
namespace {

using namespace std::chrono_literals;

// Light info as the main window passes it: mode, brightness 4, speed 4, direction 1; one colour.
void SetLight(CZelvaronMouseDevice& mouse, uint8_t mode, LightRgb colour, uint8_t multi = 0) {
    mouse.SetLightInfo(mode | 4u << 8 | 4u << 16 | 1u << 24,
                       multi | static_cast<uint32_t>(colour.Red) << 8 | static_cast<uint32_t>(colour.Green) << 16 |
                           static_cast<uint32_t>(colour.Blue) << 24,
                       0, 0);
    mouse.ApplyProfileLight();
}

bool AllLeds(CZelvaronMouseDevice& mouse, uint32_t word) {
    for (int led = 0; led < mouse.GetLedCount(); ++led)
        if (mouse.GetLedColor(led) != word)
            return false;
    return true;
}

TEST_F(MousePage, TheLightThreadRendersFromConnectionToStop) {
    PlugCable();
    Connect();
    ASSERT_TRUE(mouse->IsLightThreadRunning());
    SetLight(*mouse, 3, {200, 10, 0});  // static
    EXPECT_TRUE(WaitUntil(clock, [&] { return AllLeds(*mouse, light::PackLed({200, 10, 0}, 255)); }));
    // While the mouse follows the common light, the thread renders nothing.
    mouse->CommandChannel().SetLightSync(1);
    std::this_thread::sleep_for(20ms);
    for (int led = 0; led < 15; ++led)
        mouse->SetLedColor(led, 0x01020304);
    clock.Advance(1s);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(AllLeds(*mouse, 0x01020304));
    mouse->CommandChannel().SetLightSync(0);
    SetLight(*mouse, 10, {200, 10, 0});  // off
    EXPECT_TRUE(WaitUntil(clock, [&] { return AllLeds(*mouse, 0); }));
    mouse->StopLightThread();
    EXPECT_FALSE(mouse->IsLightThreadRunning());
}

TEST_F(MousePage, ModesPastTheBuiltInOnesPlayTheCustomEffect) {
    SetLight(*mouse, 12, {1, 2, 3});
    for (int led = 0; led < 15; ++led)
        mouse->SetLedColor(led, 0x01020304);
    unsigned count = 0;
    mouse->RunLightTurn(count);
    // No custom effect in the profile: the player darkens every LED.
    EXPECT_TRUE(AllLeds(*mouse, 0));
}

TEST_F(MousePage, ClicksLightTheMouseOnlyFromTheCable) {
    SetLight(*mouse, 6, {0, 0, 255});  // click fade
    mouse->HandleReportCode(kKindMouseReceiver, 0x403);
    EXPECT_EQ(mouse->LightEngine().ClickState(0), 0);
    mouse->HandleReportCode(kKindMouse, 0x403);
    for (int led = 0; led < 15; ++led)
        EXPECT_EQ(mouse->LightEngine().ClickState(led), 1) << led;
    SetLight(*mouse, 3, {0, 0, 255});
    mouse->HandleReportCode(kKindMouse, 0x403);
    EXPECT_EQ(mouse->LightEngine().ClickState(0), 1);
}

TEST_F(MousePage, TheMusicModeStartsWithoutRipples) {
    SetLight(*mouse, 2, {0, 0, 255});
    mouse->StartRipple(7, 1);
    ASSERT_NE(mouse->LightEngine().RippleColumn(CMouseLightEngine::UpLeft, 0) |
                  mouse->LightEngine().RippleColumn(CMouseLightEngine::UpLeft, 6),
              0);
    SetLight(*mouse, 11, {0, 0, 255});
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(mouse->LightEngine().RippleColumn(CMouseLightEngine::UpLeft, column), 0) << column;
}

TEST_F(MousePage, TheMusicModeReadFromTheDeviceStartsWithoutRipples) {
    PlugCable();
    Connect();
    mouse->StopLightThread();
    mouse->StartRipple(13, 1);
    // The default light file stores each mouse mode row as its own number.
    firmware->SetMemory(sim::Region::ProfileMemory, 1, {11});
    int index = -1;
    ASSERT_EQ(mouse->ReadDeviceRecord(index), 1);
    EXPECT_EQ(mouse->GetLightInfo().SelectItem, 11);
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(mouse->LightEngine().RippleColumn(CMouseLightEngine::UpLeft, column), 0) << column;
}

TEST_F(MousePage, PerKeyPassesRunWhenTheProfileLightIsApplied) {
    mouse->ReloadProfile();
    Json::Value file = CJsonFile::ReadJson(mouse->GetProfilePath());
    // LED 2 blinks (switching on at the first pass); LED 4 has a static colour, a pass the mouse
    // does not run.
    Json::Value& blink = file["Device"][0]["LightList"][2];
    blink["LEDREGMode"] = 2;
    blink["LEDBrightness"] = 4;
    blink["red"] = 9;
    blink["green"] = 8;
    blink["blue"] = 7;
    file["Device"][0]["LightList"][4]["LEDREGMode"] = 1;
    ASSERT_EQ(CJsonFile::WriteJson(mouse->GetProfilePath(), file), 0);
    for (int led = 0; led < 15; ++led)
        mouse->SetLedColor(led, 0x01020304);
    clock.Advance(2s);  // past the first half-period, as any running machine is
    mouse->ReloadProfile();
    EXPECT_EQ(mouse->GetLedColor(2), light::PackLed({9, 8, 7}, 255));
    EXPECT_EQ(mouse->GetLedColor(4), 0x01020304u);
    EXPECT_EQ(mouse->GetLedColor(3), 0x01020304u);
}

}  // namespace
}  // namespace mousetest
