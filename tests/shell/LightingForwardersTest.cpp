// The lighting panel's controls, routed from the main window, change the current device's light
// record and the device's own record; the same-mode command spreads one light to every device.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devicelink/DeviceIdInfo.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/win/DebugLog.h"
#include "profile/JsonFile.h"
#include "platform/win/MessagePort.h"
#include "platform/win/RegisteredMessage.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

// Drives the lighting panel through the main window as a user would: a test sets a value on the
// current device's panel, sends the control's notification, and checks both the light the program
// keeps and the record in the device model. A device must be made current first, since
// notifications act on that one. The channel's light-sync flag runs through most tests: a choice
// of one's own clears it, the same-mode command sets it on open devices. The last tests cover
// switching host lighting and how that is told to the log and to other programs.
struct KindCase {
    const char* label;
    int kind;
};

// The order matters to the test that takes snapshots of all devices, which finds them again by
// their index in this table.
const KindCase kKinds[] = {
    {"keyboard", kKindKeyboard}, {"mouse", kKindMouse}, {"mousepad", kKindMousePad}, {"headset", kKindHeadset}};

class LightingTest : public shelltest::MainWindowFixture {
protected:
    void OpenWithDevices()
    {
        ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
        // The forwarders wait for the devices' answers on this thread.
        clocks.clock.SetAutoAdvance(true);
    }
    // The default case is the headset, so a kind outside the four would give the headset too.
    // at(0) throws when a list is empty, which ends the test instead of using a missing device.
    CZelvaronUSBDevice* DeviceOf(int kind)
    {
        switch (kind) {
        case kKindKeyboard: return window->Keyboards().at(0);
        case kKindMouse: return window->Mice().at(0);
        case kKindMousePad: return window->MousePads().at(0);
        default: return window->Headsets().at(0);
        }
    }
    // The device's own record, as its model keeps it.
    std::vector<uint8_t> DeviceRecord(int kind) const
    {
        // The keyboard and the mouse keep their light inside the profile record, while the pad and
        // the headset have a light record of their own.
        switch (kind) {
        case kKindKeyboard: return keyboard->ProfileRecord(0);
        case kKindMouse: return mouse->ProfileRecord(0);
        case kKindMousePad: return pad->LightRecord(0);
        default: return headset->LightRecord(0);
        }
    }
    using MainWindowFixture::MakeCurrent;
    // An overload in this class hides the base's function of the same name. The using declaration
    // keeps that one visible, and the call here needs it, as it passes a device and not a kind.
    CZelvaronUSBDevice* MakeCurrent(int kind) { return MakeCurrent(DeviceOf(kind)); }
    // The button is not part of any page and has nothing but a name, so this only suits commands
    // that are routed by name. Where the state of the control itself matters, the tests take the
    // real one with PanelControl.
    void ClickNamed(const wchar_t* name)
    {
        CButtonUI button;
        button.SetName(name);
        NotifyFrom(L"click", &button);
    }
};

TEST_F(LightingTest, EachControlReachesTheRecordOfEveryKindOfDevice)
{
    OpenWithDevices();
    struct ControlCase {
        const char* label;
        const wchar_t* type;
        const wchar_t* control;
        std::function<void(CLightControlUI&)> set;
        std::function<int(const LightInfoRecord&)> field;
        int expected;
        // False marks a value that not every device's record can hold; the check of the record is
        // then limited to the keyboard and the mouse.
        bool padRecordHasIt = true;
    };
    // The direction checks need no panel value, because the notification itself is the choice.
    // Left comes before right so that each is a change: 1 first, then back to 0. Green is left to
    // the test of the colour edits.
    const ControlCase controls[] = {
        {"brightness", L"valuechanged", L"deng_light_slider", [](CLightControlUI& p) { p.SetBrightness(1); },
         [](const LightInfoRecord& r) { return r.Light; }, 1},
        {"speed", L"valuechanged", L"deng_speed_slider", [](CLightControlUI& p) { p.SetSpeed(4); },
         [](const LightInfoRecord& r) { return r.Speed; }, 4},
        {"direction left", L"selectchanged", L"deng_FXL_check", [](CLightControlUI&) {},
         [](const LightInfoRecord& r) { return r.Fx; }, 1, false},
        {"direction right", L"selectchanged", L"deng_FXR_check", [](CLightControlUI&) {},
         [](const LightInfoRecord& r) { return r.Fx; }, 0, false},
        {"red", L"killfocus", L"deng_edit_R", [](CLightControlUI& p) { p.SetRedText(L"17"); },
         [](const LightInfoRecord& r) { return r.Red; }, 17},
        {"blue", L"killfocus", L"deng_edit_B", [](CLightControlUI& p) { p.SetBlueText(L"200"); },
         [](const LightInfoRecord& r) { return r.Blue; }, 200},
    };
    for (const KindCase& kind : kKinds) {
        CZelvaronUSBDevice* device = MakeCurrent(kind.kind);
        CLightControlUI& panel = *device->GetLightPanel();
        for (const ControlCase& control : controls) {
            SCOPED_TRACE(std::string(kind.label) + " " + control.label);
            // Set anew for each control, so the 0 expected below is the work of this control and
            // not of an earlier one.
            device->CommandChannel().SetLightSync(1);
            control.set(panel);
            // Taken after the panel is set and before the notification, so a difference can only
            // come from the handler's write.
            const std::vector<uint8_t> before = DeviceRecord(kind.kind);
            NotifyFrom(control.type, PanelControl(device, control.control));
            EXPECT_EQ(control.field(device->GetLightInfo()), control.expected);
            EXPECT_EQ(device->CommandChannel().GetLightSync(), 0);
            // The pad's and the headset's records carry no direction.
            if (control.padRecordHasIt || kind.kind == kKindKeyboard || kind.kind == kKindMouse) {
                EXPECT_NE(DeviceRecord(kind.kind), before) << "the device's record was not written";
            }
        }
    }
}

TEST_F(LightingTest, ColourEditsAreClampedAndShownAndClearTheSevenColours)
{
    OpenWithDevices();
    struct EditCase {
        const wchar_t* typed;
        int stored;
        const wchar_t* shown;
    };
    // 300 is cut to 255 and -5 raised to 0, and an empty text counts as 0. In " 42x" the leading
    // blank is skipped and reading stops at the x, which leaves 42.
    const EditCase edits[] = {{L"300", 255, L"255"}, {L"", 0, L"0"}, {L"-5", 0, L"0"}, {L" 42x", 42, L"42"}};
    for (const KindCase& kind : kKinds) {
        CZelvaronUSBDevice* device = MakeCurrent(kind.kind);
        CLightControlUI& panel = *device->GetLightPanel();
        for (const EditCase& edit : edits) {
            SCOPED_TRACE(std::string(kind.label));
            // Each edit clears the seven colours, so they are switched on again before the next
            // one.
            panel.SetSevenColor(1);
            panel.SetGreenText(edit.typed);
            NotifyFrom(L"killfocus", PanelControl(device, L"deng_edit_G"));
            EXPECT_EQ(device->GetLightInfo().Green, edit.stored);
            EXPECT_EQ(panel.GetGreenText(), CDuiString(edit.shown));
            EXPECT_EQ(device->GetLightInfo().MultiColor, 0);
            EXPECT_EQ(panel.IsSevenColor(), 0);
            // Green is the second byte of the palette colour: 255 gives 0xFF00 and 42 gives
            // 0x2A00.
            EXPECT_EQ(panel.GetPaletteColor() & 0xFF00u, static_cast<DWORD>(edit.stored) << 8);
        }
    }
}

TEST_F(LightingTest, APresetOrAPaletteColourTakesTheDeviceOutOfTheCommonLight)
{
    OpenWithDevices();
    CZelvaronUSBDevice* device = MakeCurrent(kKindMouse);
    CLightControlUI& panel = *device->GetLightPanel();
    device->CommandChannel().SetLightSync(1);
    const DWORD preset = panel.GetPresetColor(2);
    ClickNamed(L"color_option_2");
    LightInfoRecord record = device->GetLightInfo();
    // The preset holds red in bits 16 to 23, then green, then blue. The cast keeps the low byte,
    // which also drops whatever stands above red.
    EXPECT_EQ(record.Red, static_cast<uint8_t>(preset >> 16));
    EXPECT_EQ(record.Green, static_cast<uint8_t>(preset >> 8));
    EXPECT_EQ(record.Blue, static_cast<uint8_t>(preset));
    EXPECT_EQ(device->CommandChannel().GetLightSync(), 0) << "the device shows the colour picked";
    EXPECT_EQ(panel.GetPaletteColor() & 0xFFFFFFu, preset & 0xFFFFFFu);

    // The preset has just taken the mouse out of the common light, so it has to follow again
    // before the palette can be seen to do the same.
    device->CommandChannel().SetLightSync(1);
    NotifyFrom(L"colorchanged", PanelControl(device, L"deng_Color_Pallet"));
    EXPECT_EQ(device->CommandChannel().GetLightSync(), 0);
}

TEST_F(LightingTest, KeyboardOnlyControlsLeaveOtherDevicesAlone)
{
    OpenWithDevices();
    CZelvaronUSBDevice* mouseDevice = MakeCurrent(kKindMouse);
    // Both the program's light and the device's record are kept, as a handler could change one
    // without the other.
    const LightInfoRecord before = mouseDevice->GetLightInfo();
    const std::vector<uint8_t> record = DeviceRecord(kKindMouse);
    // The notification comes from the mouse's own page, so the handler is reached and must turn it
    // down by the kind of the current device.
    NotifyFrom(L"itemselect", PanelControl(mouseDevice, L"light_combo_ZZCCmodeSelect"));
    ClickNamed(L"custom_bright_color_btn");
    EXPECT_EQ(mouseDevice->GetLightInfo().ZZCCLedMode, before.ZZCCLedMode);
    EXPECT_EQ(DeviceRecord(kKindMouse), record);
}

TEST_F(LightingTest, TheSameModeSpreadsTheKeyboardsBlinkToEveryDevice)
{
    OpenWithDevices();
    CZelvaronUSBDevice* current = MakeCurrent(kKindKeyboard);
    current->GetLightPanel()->SelectLightMode(23);
    NotifyFrom(L"itemselect", PanelControl(current, L"light_combo_modeSelect"));
    // Without this the rest could pass or fail for another reason, such as a mode the panel does
    // not offer.
    ASSERT_EQ(current->GetLightInfo().SelectItem, 23);
    const LightInfoRecord source = current->GetLightInfo();

    ClickNamed(L"deng_same_mode");
    // The keyboard's 23 becomes mode 2 of the common light, the blink.
    EXPECT_EQ(window->GetLightSyncState().mode, 2);
    EXPECT_EQ(window->GetLightSyncState().red, source.Red);
    // The same effect has another number on each side: the keyboard keeps its 23, while the other
    // three show the common mode 2 as their 4.
    const std::pair<int, int> expected[] = {
        {kKindKeyboard, 23}, {kKindMouse, 4}, {kKindMousePad, 4}, {kKindHeadset, 4}};
    for (const auto& [kind, mode] : expected) {
        CZelvaronUSBDevice* device = DeviceOf(kind);
        EXPECT_EQ(device->GetLightInfo().SelectItem, mode) << kind;
        EXPECT_EQ(device->GetLightInfo().Light, source.Light) << kind;
        EXPECT_EQ(device->CommandChannel().GetLightSync(), 1) << kind;
        EXPECT_EQ(device->GetLightPanel()->GetLightMode(), mode) << kind;
    }
}

// The tick taken off writes nothing: every device leaves the common light and keeps the light
// its profile and its record hold, the one a device was given after the tick included.
TEST_F(LightingTest, UntickingTheSameModeOnlyTakesEveryDeviceOutOfTheCommonLight)
{
    OpenWithDevices();
    CZelvaronUSBDevice* pad = MakeCurrent(kKindMousePad);
    // Mode 3 on the pad is the common static light, one that all four kinds have, so the tick
    // below reaches each of them.
    pad->GetLightPanel()->SelectLightMode(3);
    NotifyFrom(L"itemselect", PanelControl(pad, L"light_combo_modeSelect"));
    // The real option is needed here, because the window reads whether it is ticked to tell a tick
    // from its removal.
    auto* tick = dynamic_cast<COptionUI*>(PanelControl(pad, L"deng_same_mode"));
    ASSERT_NE(tick, nullptr);
    NotifyFrom(L"click", tick);
    tick->Selected(true, false);  // as the option ticks itself once the click is told
    // The removal can only be tested if all four follow at this point.
    for (const KindCase& kind : kKinds)
        ASSERT_EQ(DeviceOf(kind.kind)->CommandChannel().GetLightSync(), 1) << kind.label;
    auto* headsetTick = dynamic_cast<COptionUI*>(PanelControl(DeviceOf(kKindHeadset), L"deng_same_mode"));
    ASSERT_NE(headsetTick, nullptr);
    EXPECT_TRUE(headsetTick->IsSelected()) << "every page shows the tick";

    CZelvaronUSBDevice* keyboardDevice = MakeCurrent(kKindKeyboard);
    // The keyboard gets a colour of its own after the tick. If the removal brought back an older
    // light, its blue would no longer be this preset's 255.
    NotifyFrom(L"click", PanelControl(keyboardDevice, L"color_option_2"));
    const LightInfoRecord own = keyboardDevice->GetLightInfo();
    ASSERT_EQ(own.Blue, 255);
    // Three snapshots for each device, in the order of kKinds: the light the program keeps, the
    // record in the device and the profile on disk.
    std::vector<LightInfoRecord> lights;
    std::vector<std::vector<uint8_t>> records;
    std::vector<std::string> files;
    for (const KindCase& kind : kKinds) {
        lights.push_back(DeviceOf(kind.kind)->GetLightInfo());
        records.push_back(DeviceRecord(kind.kind));
        // The profile is compared as parsed and printed again, so the check is on its values and
        // not on its layout.
        files.push_back(CJsonFile::ReadJson(DeviceOf(kind.kind)->GetProfilePath()).toStyledString());
    }

    MakeCurrent(kKindMousePad);
    // The option is still ticked when this click arrives, and that is what makes it a removal.
    NotifyFrom(L"click", tick);
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        CZelvaronUSBDevice* device = DeviceOf(kKinds[i].kind);
        EXPECT_EQ(device->CommandChannel().GetLightSync(), 0) << kKinds[i].label;
        EXPECT_EQ(device->GetLightInfo().SelectItem, lights[i].SelectItem) << kKinds[i].label;
        EXPECT_EQ(device->GetLightInfo().Blue, lights[i].Blue) << kKinds[i].label;
        EXPECT_EQ(device->GetLightPanel()->GetLightMode(), lights[i].SelectItem) << kKinds[i].label;
        EXPECT_EQ(DeviceRecord(kKinds[i].kind), records[i]) << kKinds[i].label << ": nothing written to it";
        EXPECT_EQ(CJsonFile::ReadJson(device->GetProfilePath()).toStyledString(), files[i])
            << kKinds[i].label << ": nor to its profile";
    }
    // The pages not clicked have no click of their own to toggle them, so the window has to clear
    // their ticks.
    EXPECT_FALSE(headsetTick->IsSelected()) << "no page shows the tick";
    // NotifyFrom sends only the notification, so the option does not toggle here. Were the window
    // to clear it as well, the option's own toggle after a real click would tick it again.
    EXPECT_TRUE(tick->IsSelected()) << "the option clicked is left to take its own tick off";
}

TEST_F(LightingTest, TheSameModeFromAModeTheOthersLackChangesNothing)
{
    OpenWithDevices();
    CZelvaronUSBDevice* current = MakeCurrent(kKindKeyboard);
    // The keyboard's mode 7 has no counterpart in the common light, unlike the 23 used above.
    current->GetLightPanel()->SelectLightMode(7);
    NotifyFrom(L"itemselect", PanelControl(current, L"light_combo_modeSelect"));
    const LightInfoRecord mouseBefore = DeviceOf(kKindMouse)->GetLightInfo();
    const std::vector<uint8_t> mouseRecord = DeviceRecord(kKindMouse);

    ClickNamed(L"deng_same_mode");
    // Mode 0 is also a valid common mode, so the mode alone would not show that nothing was taken
    // over; the brightness is checked with it.
    EXPECT_EQ(window->GetLightSyncState().mode, 0);
    EXPECT_EQ(window->GetLightSyncState().brightness, 0) << "the common light stays as it was";
    EXPECT_EQ(DeviceOf(kKindMouse)->GetLightInfo().SelectItem, mouseBefore.SelectItem);
    EXPECT_EQ(DeviceRecord(kKindMouse), mouseRecord);
    // The current keyboard is included: a refused command must not make even the device it came
    // from a follower.
    for (const KindCase& kind : kKinds)
        EXPECT_EQ(DeviceOf(kind.kind)->CommandChannel().GetLightSync(), 0) << kind.label;
}

TEST_F(LightingTest, TheSameModeSkipsADeviceWhoseChannelIsClosed)
{
    OpenWithDevices();
    CZelvaronUSBDevice* current = MakeCurrent(kKindMouse);
    CZelvaronUSBDevice* closed = DeviceOf(kKindMousePad);
    closed->CommandChannel().SetOpen(0);
    // Kept before the command, so the pad's mode can be compared with what it was and not with a
    // fixed number.
    const LightInfoRecord before = closed->GetLightInfo();
    // Mode 1 on the mouse is the colour cycle, which the common light counts as 3.
    current->GetLightPanel()->SelectLightMode(1);
    NotifyFrom(L"itemselect", PanelControl(current, L"light_combo_modeSelect"));

    ClickNamed(L"deng_same_mode");
    EXPECT_EQ(window->GetLightSyncState().mode, 3);
    EXPECT_EQ(closed->CommandChannel().GetLightSync(), 0);
    EXPECT_EQ(closed->GetLightInfo().SelectItem, before.SelectItem);
    // The common mode 3 is translated for each kind: the keyboard calls it 4, the headset 1 as the
    // mouse does.
    EXPECT_EQ(DeviceOf(kKindKeyboard)->GetLightInfo().SelectItem, 4);
    EXPECT_EQ(DeviceOf(kKindHeadset)->GetLightInfo().SelectItem, 1);
    // Opened again so that the fixture takes the devices down in the state it gave them.
    closed->CommandChannel().SetOpen(1);
}

TEST_F(LightingTest, TheLightControlButtonAndTheOutsideMessageSwitchHostLighting)
{
    OpenWithDevices();
    CControlUI* status = window->FindControl(L"control_light_status");
    ASSERT_NE(status, nullptr);
    // The state reads in the window's language.
    const CDuiString on = CResourceManager::GetInstance()->GetText(L"caption_light_control_on");
    const CDuiString off = CResourceManager::GetInstance()->GetText(L"caption_light_control_off");
    // Host lighting is on at the start, so the first click switches it off and the second on
    // again.
    NotifyFrom(L"click", status);
    EXPECT_EQ(window->GetLightControl(), 0);
    EXPECT_EQ(status->GetText(), off);
    EXPECT_EQ(DeviceOf(kKindKeyboard)->IsHostLightingEnabled(), 0);
    NotifyFrom(L"click", status);
    EXPECT_EQ(window->GetLightControl(), 1);
    EXPECT_EQ(status->GetText(), on);

    const UINT control = RegisterWindowMessage(msgname::WM_LIGHT_CONTROL_MSG);
    struct MessageCase {
        WPARAM wParam;
        LPARAM lParam;
        int flag;
        // A reference to one of the two texts above, which have to outlive the table.
        const CDuiString& text;
    };
    // Only 1 with 1 switches on. The first row finds the lighting on and must turn it off, the
    // next two must leave it off, and the last then has a real change to make. With 0 and 1 the
    // second value alone is not enough.
    const MessageCase messages[] = {{1, 0, 0, off}, {1, 2, 0, off}, {0, 1, 0, off}, {1, 1, 1, on}};
    for (const MessageCase& message : messages) {
        Send(control, message.wParam, message.lParam);
        EXPECT_EQ(window->GetLightControl(), message.flag) << message.wParam << "," << message.lParam;
        EXPECT_EQ(status->GetText(), message.text);
        EXPECT_EQ(DeviceOf(kKindMouse)->IsHostLightingEnabled(), message.flag);
    }
}

TEST_F(LightingTest, TheLightChannelTellsWhoDrivesTheLightsAndEachModeSent)
{
    OpenWithDevices();
    CZelvaronUSBDevice* device = MakeCurrent(kKindKeyboard);
    // Only the light channel is opened, before the capture starts, so lines of other channels do
    // not mix in.
    win::SetDebugChannels(static_cast<unsigned>(win::DebugChannel::Light));
    testing::internal::CaptureStderr();
    device->GetLightPanel()->SetBrightness(1);
    NotifyFrom(L"valuechanged", PanelControl(device, L"deng_light_slider"));
    NotifyFrom(L"click", window->FindControl(L"control_light_status"));
    // The click before this is logged and switches the lighting off; the click after it switches
    // the lighting on with the channel closed and must leave no trace.
    win::SetDebugChannels(0);
    NotifyFrom(L"click", window->FindControl(L"control_light_status"));
    const std::string text = testing::internal::GetCapturedStderr();
    const LightInfoRecord light = device->GetLightInfo();
    // The expected line is built from the device's own light, except for the brightness, which was
    // set to 1. It stops before the colour's value, so how that is written is left open.
    const std::string mode = " sela light: " + win::WideToUtf8(device->GetClass()) + ": mode " +
                             std::to_string(light.SelectItem) + ", brightness 1, speed " + std::to_string(light.Speed) +
                             ", colour ";
    // Two of the lines end in a line break, which pins them to their full length; the mode line is
    // only a beginning.
    for (const std::string& line : {mode, std::string(" sela light: the program leaves the lights\n"),
                                    " sela light: " + win::WideToUtf8(device->GetClass()) + ": the program's light frames stop\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    // The word belongs to the message for switching on, which happened only after the channel was
    // closed.
    EXPECT_EQ(text.find("drives"), std::string::npos) << "the channel off says nothing:\n" << text;
}

TEST_F(LightingTest, AnotherProgramThatListensLearnsWhoDrivesTheLights)
{
    std::string error;
    // The port is opened before the listener asks for the message, since the request is taken by
    // the port.
    ASSERT_TRUE(win::OpenMessagePort(&error)) << error;
    OpenWithDevices();
    win::CrossProcessListener listener(msgname::WM_LIGHT_OWNER_MSG, &error);
    ASSERT_TRUE(listener.IsListening()) << error;
    CControlUI* status = window->FindControl(L"control_light_status");
    ASSERT_NE(status, nullptr);
    // The port takes the listener's request on its own thread: the switch goes on until it has.
    std::optional<win::PortMessage> told;
    // At most 50 rounds of up to 100 milliseconds each, about five seconds, and the loop ends with
    // the first message heard.
    for (int attempt = 0; attempt < 50 && !told; ++attempt) {
        NotifyFrom(L"click", status);
        told = listener.Next(std::chrono::milliseconds(100));
    }
    // Closed before the result is asserted, because a failed ASSERT leaves the test at once and
    // would keep the port open for the tests after it.
    win::CloseMessagePort();
    ASSERT_TRUE(told) << "the light owner's broadcast never left the program";
    EXPECT_EQ(told->wParam, 1u);
    // Each click flips the switch and the number of clicks is not known beforehand, so the value
    // is compared with the window's present state and not with a fixed 0 or 1.
    EXPECT_EQ(told->lParam, window->GetLightControl());
}

}  // namespace
