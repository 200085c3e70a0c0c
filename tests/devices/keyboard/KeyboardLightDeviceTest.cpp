// The light engine run by a connected keyboard: its light thread, key events from the input
// reports, the light-sync gate and the custom colour groups.
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "devices/light/LightOps.h"
#include "panels/LightControlUI.h"
#include "platform/win/Tick.h"
#include "platform/win/Window.h"
#include "tests/devices/keyboard/KeyboardDeviceFixture.h"

namespace keyboardtest {
namespace {

using namespace std::chrono_literals;

// Light info as the main window passes it: mode, brightness, speed, direction; multicolour and
// the colour; then the custom colour group.
void SetLight(CZelvaronKeyboardDevice& keyboard, uint8_t mode, LightRgb colour, uint8_t group = 0) {
    // Shifts bind tighter than the bitwise or, so each value lands in a byte of its own: mode 6
    // gives 0x01040406. In the second word the lowest byte is the multicolour flag, which moves
    // the colour up one byte, and red 200 alone gives 0x0000C800.
    keyboard.SetLightInfo(mode | 4u << 8 | 4u << 16 | 1u << 24,
                          0u | static_cast<uint32_t>(colour.Red) << 8 | static_cast<uint32_t>(colour.Green) << 16 |
                              static_cast<uint32_t>(colour.Blue) << 24,
                          0, group);
    keyboard.ApplyProfileLight();
}

TEST_F(KeyboardPage, LightThreadRendersTheAppliedMode) {
    PlugCable();
    Connect();
    SetLight(*keyboard, 6, {200, 0, 0});
    // The thread renders in its own time, so the test polls for the LED word instead of reading it
    // once.
    EXPECT_TRUE(WaitUntil(clock, [&] { return keyboard->GetLedColor(0) == light::PackLed({200, 0, 0}, 255); }));
    // With light sync on, LED words belong to the caller. The marker written below must outlive a
    // second of clock time.
    keyboard->CommandChannel().SetLightSync(1);
    // A turn that began before the gate closed may still be rendering. This real pause lets it end
    // before the marker goes in, or it could paint red over it.
    std::this_thread::sleep_for(20ms);
    for (int led = 0; led < 170; ++led)
        keyboard->SetLedColor(led, 0x01020304);
    // Moving the clock makes turns due, and the real sleep gives the thread time to take them.
    // Without both, an unchanged LED would prove nothing.
    clock.Advance(1s);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(keyboard->GetLedColor(0), 0x01020304u);
    // Red has to come back by itself once sync is off, as the light isn't applied again.
    keyboard->CommandChannel().SetLightSync(0);
    EXPECT_TRUE(WaitUntil(clock, [&] { return keyboard->GetLedColor(0) == light::PackLed({200, 0, 0}, 255); }));
}

TEST_F(KeyboardPage, RecordReadsChangeTheModeUnderTheLightThread) {
    PlugCable();
    Connect();
    int index = 0;
    int unused = 0;
    // Breathing and static red in turn on the device: mode, brightness level 4, speed byte
    // 4 - 3, direction, multicolour, red, green, blue.
    for (int round = 0; round < 30; ++round) {
        const uint8_t mode = round % 2 == 0 ? 5 : 6;
        firmware->SetMemory(sim::Region::ProfileMemory, 1, {mode, 4, 1, 0, 0, 200, 0, 0});
        ASSERT_EQ(keyboard->ReadDeviceRecord(index, unused), 1);
        // One tick step per round lets the light thread take turns between the record reads, so
        // the mode changes while it is at work.
        clock.Advance(win::kTickStep);
    }
    // Round 29 is odd and already leaves mode 6. Writing it once more keeps the checks below
    // independent of the number of rounds.
    firmware->SetMemory(sim::Region::ProfileMemory, 1, {6, 4, 1, 0, 0, 200, 0, 0});
    ASSERT_EQ(keyboard->ReadDeviceRecord(index, unused), 1);
    EXPECT_EQ(keyboard->GetLightInfo().SelectItem, 6);
    EXPECT_TRUE(WaitUntil(clock, [&] { return keyboard->GetLedColor(0) == light::PackLed({200, 0, 0}, 255); }));
}

// Music and screen input come on a capture thread of their own.
TEST_F(KeyboardPage, MusicAndScreenInputMeetTheLightThread) {
    PlugCable();
    Connect();
    const LightRgb foreground{0, 200, 100};
    // Here the colour starts in the lowest byte, unlike in SetLightInfo: {0, 200, 100} packs to
    // 0x0064C800.
    keyboard->SetAudioLightInfo(0u | 1u << 8 | 2u << 16 | 3u << 24,
                                static_cast<uint32_t>(foreground.Red) | static_cast<uint32_t>(foreground.Green) << 8 |
                                    static_cast<uint32_t>(foreground.Blue) << 16,
                                0);
    // The light's own colour is black, so the colour awaited on LED 87 has to come from the audio
    // settings.
    SetLight(*keyboard, 29, {0, 0, 0});
    std::atomic<bool> stop{false};
    // Checks made while this thread runs are EXPECT and not ASSERT. An early return would destroy
    // a joinable std::thread, which ends the process through std::terminate.
    std::thread capture([&] {
        std::array<int32_t, 25> loud{};
        loud.fill(2000);
        const int32_t screen[6] = {10, 20, 30, 0, 0, 0};
        while (!stop.load()) {
            keyboard->SetAudioSpectrum(loud.data(), 25);
            keyboard->SetScreenColor(screen, 6);
            std::this_thread::sleep_for(1ms);
        }
    });
    // The mask drops the top byte, where the level sits, so the LED counts as lit in the
    // foreground colour at whatever level the music gives it.
    const auto lit = [&] { return (keyboard->GetLedColor(87) & 0xFFFFFFu) == light::PackLed(foreground, 0); };
    EXPECT_TRUE(WaitUntil(clock, lit));
    // The ripple style takes the bands in the capture thread; the mode changes meanwhile.
    keyboard->SetAudioLightInfo(2, 0, 0);
    SetLight(*keyboard, 29, {0, 0, 0});
    for (int turn = 0; turn < 20; ++turn) {
        clock.Advance(win::kTickStep);
        std::this_thread::sleep_for(1ms);
    }
    // Black is set again, so {10, 20, 30} can only be the colour the capture thread keeps sending
    // as screen input.
    SetLight(*keyboard, 30, {0, 0, 0});
    EXPECT_TRUE(WaitUntil(clock, [&] { return keyboard->GetLedColor(0) == light::PackLed({10, 20, 30}, 255); }));
    stop.store(true);
    capture.join();
}

TEST_F(KeyboardPage, KeyReportsLightThePressedKey) {
    PlugCable();
    Connect();
    SetLight(*keyboard, 7, {0, 0, 255});
    // Reports carry a key position, not an LED number, hence PositionOfKey. Codes from 0x500 are
    // presses and codes from 0x600 releases, which the engine keeps as states 1 and 2.
    keyboard->HandleReportCode(static_cast<uint16_t>(0x500 + PositionOfKey(51)));
    EXPECT_EQ(keyboard->LightEngine().KeyState(51), 1);
    keyboard->HandleReportCode(static_cast<uint16_t>(0x600 + PositionOfKey(51)));
    EXPECT_EQ(keyboard->LightEngine().KeyState(51), 2);
    // Breathing takes no key events, so the press below leaves LED 52 in state 0.
    SetLight(*keyboard, 5, {0, 0, 255});
    keyboard->HandleReportCode(static_cast<uint16_t>(0x500 + PositionOfKey(52)));
    EXPECT_EQ(keyboard->LightEngine().KeyState(52), 0);
}

TEST_F(KeyboardPage, FillingCustomColoursStoresThemInTheShownGroup) {
    PlugCable();
    Connect();
    SetLight(*keyboard, 20, {9, 8, 7}, 2);
    // From here on the test alone writes LED words. A running light thread could render between a
    // write and its check.
    keyboard->StopLightThread();
    keyboard->SetLedColor(3, light::PackLed({1, 2, 3}, 99));
    ASSERT_NE(keyboard->GetLightPanel(), nullptr);
    // With -1 selected the fill reaches the LED words but not the profile: LED 3 turns {9, 8, 7}
    // and keeps its level of 99, while group 2 still holds red 0.
    keyboard->GetLightPanel()->SelectCustomMode(-1);
    keyboard->FillCustomColors(true);
    EXPECT_EQ(keyboard->GetLedColor(3), light::PackLed({9, 8, 7}, 99));
    EXPECT_EQ(keyboard->Profile().GetCustomLightColors(2, 170)[3].Red, 0);
    // Emptying the log here ties the commands checked at the end to the fill that stores.
    firmware->ClearReceived();
    keyboard->GetLightPanel()->SelectCustomMode(2);
    ASSERT_EQ(keyboard->GetLightPanel()->GetCustomMode(), 2);
    // False fills with black instead of the light's colour. The level of 99 survives here too and
    // is stored as the group's alpha.
    keyboard->FillCustomColors(false);
    EXPECT_EQ(keyboard->GetLedColor(3), light::PackLed({0, 0, 0}, 99));
    EXPECT_EQ(keyboard->GetLedColor(130), 0u);
    const KeyLightColor stored = keyboard->Profile().GetCustomLightColors(2, 170)[3];
    EXPECT_EQ(stored.Red + stored.Green + stored.Blue, 0);
    EXPECT_EQ(stored.Alpha, 99);
    EXPECT_FALSE(Commands().empty());
}

TEST_F(KeyboardPage, CustomGroupSelectionChangesColoursOnlyOnReload) {
    PlugCable();
    Connect();
    SetLight(*keyboard, 20, {9, 8, 7}, 0);
    keyboard->StopLightThread();
    std::vector<KeyLightColor> colours(170, KeyLightColor{5, 6, 7, 200});
    keyboard->Profile().SetCustomLightColors(colours, 3);
    keyboard->SetLedColor(0, 0);
    // Selecting a group updates the light state and the profile's index only. LED 0 keeps its zero
    // until the reload copies group 3 into the LED words, alpha 200 becoming the level.
    keyboard->SetCustomColorGroup(3);
    EXPECT_EQ(keyboard->GetLightState().bytes[22], 3);
    EXPECT_EQ(keyboard->Profile().GetCustomLightGroupIndex(), 3);
    EXPECT_EQ(keyboard->GetLedColor(0), 0u);
    keyboard->ReloadCustomColorGroup();
    EXPECT_EQ(keyboard->GetLedColor(0), light::PackLed({5, 6, 7}, 200));
}

}  // namespace
}  // namespace keyboardtest
