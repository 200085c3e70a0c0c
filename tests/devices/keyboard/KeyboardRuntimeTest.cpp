/*
 * Drives the keyboard page against a simulated keyboard: tests plug in a cable or receiver, act on
 * the page or the device control, and check what reached the firmware, what the controls show and
 * what was painted. Timers run on a fake clock, so it must advance and messages must be pumped,
 * often through PumpUntil, before a timer's effect appears. The input listener has its own thread
 * and shares the light state and profile record with the UI thread, so its changes are awaited and
 * read with light::Load instead of being checked at once.
 */
#include <chrono>
#include <thread>

#include "devicelink/WindowMessages.h"
#include "devices/light/LightOps.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/MpDevicePowerUI.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/RecordingRender.h"
#include "tests/devices/keyboard/KeyboardDeviceFixture.h"

namespace keyboardtest {
namespace {

using namespace std::chrono_literals;

// What the next paint paints, as one rectangle (empty: nothing).
RECT NextPaint(CPaintManagerUI& manager) {
    CRecordingRender render;
    // Taking the rectangles once before painting throws away those of earlier paints; the second
    // call then returns this paint's alone. UnionRect ignores an empty rectangle, so starting from
    // zeros adds nothing to the result.
    manager.TakePaintedRects();
    manager.Paint(&render);
    RECT painted{0, 0, 0, 0};
    for (const RECT& area : manager.TakePaintedRects()) UnionRect(&painted, &painted, &area);
    return painted;
}

TEST_F(KeyboardPage, FramesAreStreamedOnlyInMusicAndScreenModes) {
    PlugCable();
    Connect();
    keyboard->ShowFunctionPanel(1);
    // Red 255, green 128, blue 0, with full brightness in the top byte.
    keyboard->SetLedColor(0, 255 | 128 << 8 | 0xFFu << 24);
    // Mode 6 streams nothing, yet SendLightFrame still updates the button on the page. The
    // button's colour holds the 128 in its third byte, not in the second as the LED word does.
    keyboard->SetLightInfo(6, 0, 0, 0);
    keyboard->SendLightFrame();
    EXPECT_EQ(firmware->LightFrameCount(), 0);
    EXPECT_EQ(keyboard->GetLedButton(0)->GetLightColor(), 255u | 128u << 16);
    for (uint32_t mode : {29u, 30u}) {
        keyboard->SetLightInfo(mode, 0, 0, 0);
        keyboard->SendLightFrame();
    }
    EXPECT_EQ(firmware->LightFrameCount(), 2);
    const std::vector<uint8_t> frame = firmware->LightFrame();
    const int f = FramePlaceOfKey(0);
    // Each key takes three bytes of the frame, scaled by brightness / 256: 255 * 255 / 256 = 254
    // and 128 * 255 / 256 = 127.
    EXPECT_EQ((std::vector<uint8_t>(frame.begin() + 3 * f, frame.begin() + 3 * f + 3)), (std::vector<uint8_t>{254, 127, 0}));
    // The mode is still 30 here, so it is the host lighting switch alone that holds the third
    // frame back.
    keyboard->EnableHostLighting(0);
    keyboard->SendLightFrame();
    EXPECT_EQ(firmware->LightFrameCount(), 2);
}

TEST_F(KeyboardPage, ColourBanksGoToTheGroupsOffset) {
    PlugCable();
    Connect();
    keyboard->SetLightInfo(20, 0, 0, 2);  // custom colours, group 2
    std::vector<KeyLightColor> colours(170);
    // The fourth value is the brightness. Writing from the profile scales by it, 200 * 128 / 256 =
    // 100 and likewise 50 and 25, while WriteCustomColors sends the plain 200, 100, 50.
    colours[0] = KeyLightColor{200, 100, 50, 128};
    keyboard->Profile().SetCustomLightColors(colours, 2);
    keyboard->WriteCustomColorsFromProfile();
    const int f = FramePlaceOfKey(0);
    std::vector<uint8_t> bank = firmware->ColorBank(2);
    EXPECT_EQ((std::vector<uint8_t>(bank.begin() + 3 * f, bank.begin() + 3 * f + 3)), (std::vector<uint8_t>{100, 50, 25}));
    keyboard->WriteCustomColors();
    bank = firmware->ColorBank(2);
    EXPECT_EQ((std::vector<uint8_t>(bank.begin() + 3 * f, bank.begin() + 3 * f + 3)), (std::vector<uint8_t>{200, 100, 50}));
    // Group 0 must stay untouched: a write that ignored the group's offset would land there. The
    // bank's 378 bytes are three for each of 126 places.
    EXPECT_EQ(firmware->ColorBank(0), std::vector<uint8_t>(378, 0));
}

TEST_F(KeyboardPage, SystemSettingsReachTheRecord) {
    PlugCable();
    Connect();
    keyboard->SelectPollingRateOption(7);
    KeyboardSystemStages stages = keyboard->GetSystemStages();
    // The rate set through the stages, after the option call, is the one that the written record
    // carries in byte 22.
    stages.PollingRate = 2;
    keyboard->SetSystemStages(stages);
    keyboard->WriteDeviceRecord(0, 0, 1, 0, 0);
    EXPECT_EQ(firmware->ProfileRecord(0)[22], 2);
    // A higher index means a shorter delay: two steps, from 2 to 4, take 500 ms off.
    keyboard->SetRepeatDelayLabel(2);
    EXPECT_EQ(page->Manager().FindSubControlByName(keyboard, L"repeat_delay_time_label1")->GetText().str(),
              L"Repeat delay: 750 ms");
    keyboard->SetRepeatDelayLabel(4);
    EXPECT_EQ(page->Manager().FindSubControlByName(keyboard, L"repeat_delay_time_label1")->GetText().str(),
              L"Repeat delay: 250 ms");
}

TEST_F(KeyboardPage, ListenerSwitchesProfileAndAsksForASync) {
    PlugCable();
    Connect();
    keyboard->OpenInputInterface(testsupport::DevicePage::FindPath(HidInterfaceTable[kCableConsumerRow]).c_str(),
                                 kKindKeyboard);
    // The first number arrives in byte 0 of the light state, the second in byte 17 of the profile
    // record.
    ASSERT_TRUE(firmware->SendProfileSwitch(3, 5));
    // The listener sets both bytes on its own thread.
    ASSERT_TRUE(PumpUntil(clock, [&] {
        return light::Load(keyboard->GetLightState().bytes[0]) == 3 && light::Load(keyboard->GetProfileRecord().bytes[17]) == 5;
    }));
    ASSERT_TRUE(firmware->SendDeviceReset());
    ASSERT_TRUE(PumpUntil(clock, [&] { return keyboard->IsProfileResetPending(); }));
    // Cleared after the reset is pending and before the clock moves on, so that the two 0x05
    // commands counted below can come only from the sync.
    firmware->ClearReceived();
    // The sync timer runs on the UI thread 50 ms later and reads the record again.
    ASSERT_TRUE(PumpUntil(clock, [&] {
        return Count(Commands(), 0x05) == 2;
    }));
    EXPECT_FALSE(keyboard->IsProfileResetPending());
    keyboard->CloseInputInterface(kKindKeyboard);
}

TEST_F(KeyboardPage, ListenerSwitchesMeetRecordReadsAndWritesOnTheUiThread) {
    PlugCable();
    Connect();
    keyboard->OpenInputInterface(testsupport::DevicePage::FindPath(HidInterfaceTable[kCableConsumerRow]).c_str(),
                                 kKindKeyboard);
    for (int round = 0; round < 40; ++round) {
        // The switch is not awaited, so the listener may store it before, during or after the read
        // and write below. The read may therefore return an older index, and only its range of 0
        // to 3 is checked.
        ASSERT_TRUE(firmware->SendProfileSwitch(round % 4, round % 3));
        int index = -1;
        int unused = 0;
        ASSERT_EQ(keyboard->ReadDeviceRecord(index, unused), 1);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 4);
        keyboard->WriteDeviceRecord(0, 0, 1, 0, 0);
    }
    // The 6 never occurs in the loop, whose second number stays within 0 to 2, so the wait cannot
    // be satisfied by a switch left over from there.
    ASSERT_TRUE(firmware->SendProfileSwitch(2, 6));
    ASSERT_TRUE(PumpUntil(clock, [&] {
        return light::Load(keyboard->GetLightState().bytes[0]) == 2 && light::Load(keyboard->GetProfileRecord().bytes[17]) == 6;
    }));
    // The byte the listener set goes to the device with the next record.
    keyboard->WriteDeviceRecord(0, 0, 1, 0, 0);
    EXPECT_EQ(firmware->ProfileRecord(0)[17], 6);
    keyboard->CloseInputInterface(kKindKeyboard);
}

TEST_F(KeyboardPage, AStopRightAfterTheStartEndsTheListener) {
    PlugCable();
    keyboard->OpenInputInterface(testsupport::DevicePage::FindPath(HidInterfaceTable[kCableConsumerRow]).c_str(),
                                 kKindKeyboard);
    // Nothing is pumped or awaited in between, so the stop may come before the listener has begun
    // to wait for input. It must still end, or the close that follows could not finish its work.
    keyboard->StopInputThread(kKindKeyboard);
    keyboard->CloseInputInterface(kKindKeyboard);
    EXPECT_EQ(keyboard->ListenChannel().IsOpen(), 0);
    keyboard->CloseInputInterface(kKindKeyboardReceiver);  // never opened: nothing happens
}

TEST_F(KeyboardPage, PowerThroughTheReceiverShowsTheWirelessSign) {
    keyboard->SetPowerReporting(1);
    PlugReceiver();
    keyboard->QueryPowerState();
    CControlUI* sign = page->Manager().FindSubControlByName(page->Power(), L"device_wuxian_logo");
    EXPECT_TRUE(sign->IsVisible());
    EXPECT_EQ(page->Manager().FindSubControlByName(page->Power(), L"device_power_value")->GetText().str(), L"80%");
    const auto messages = page->MessagesOf(WM_DEVICE_POWER_NOTIFY);
    // One query posts one notification. The size is asserted first because the next line indexes
    // the list.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 3u);
    keyboard->SetPowerState(1);  // hidden in the tray: no query
    firmware->ClearReceived();
    keyboard->QueryPowerState();
    EXPECT_TRUE(firmware->ReceivedPackets().empty());
}

TEST_F(KeyboardPage, TabTimersConnectAndStreamOnTheFakeClock) {
    PlugCable();
    page->Option()->StartConnectTimer();
    // One millisecond short of the delay; pumping would deliver the timer if it were already due.
    clock.Advance(499ms);
    win::PumpPendingMessages();
    EXPECT_TRUE(firmware->ReceivedPackets().empty());
    // 500 ms after the start the connect sequence runs; the profile then says the light mode.
    ASSERT_TRUE(PumpUntil(clock, [&] { return !page->MessagesOf(WM_REFRESH_LINK_STATE).empty(); }));
    EXPECT_EQ(Commands().front(), 0x01);
    // Set only after the connect sequence, since the profile it reads would replace a mode chosen
    // earlier.
    keyboard->SetLightInfo(29, 0, 0, 0);
    ASSERT_TRUE(PumpUntil(clock, [&] { return firmware->LightFrameCount() >= 3; }));
    page->DetachCommand();
    // Lets timer messages already under way run out before the count is taken; after that, five
    // more ticks of 10 ms must add no frame.
    clock.Advance(20ms);
    win::PumpPendingMessages();
    const int frames = firmware->LightFrameCount();
    for (int i = 0; i < 5; ++i) {
        clock.Advance(10ms);
        win::PumpPendingMessages();
    }
    EXPECT_EQ(firmware->LightFrameCount(), frames);
}

// The light turns only while something wants it: the page's picture in view (its tab chosen and
// the lighting panel shown) or the frames the keyboard shows (music and screen modes). Otherwise
// the light waits where it is, and the frame timer stops after the frame that showed the change.
TEST_F(KeyboardPage, LightRunsOnlyWhileItsPictureIsSeenOrItsFramesAreShown) {
    using Use = CZelvaronUSBDevice::LightUse;
    PlugCable();
    page->Option()->StartConnectTimer();
    ASSERT_TRUE(PumpUntil(clock, [&] { return !page->MessagesOf(WM_REFRESH_LINK_STATE).empty(); }));
    // The many-coloured column wave at its fastest, which the keyboard shows on its own.
    keyboard->SetLightInfo(1 | 4 << 8 | 4 << 16, 1, 0, 0);
    keyboard->SaveProfile();
    keyboard->ApplyProfileLight();
    ASSERT_TRUE(PumpUntil(clock, [&] { return keyboard->GetLightUse() == Use::None; }));
    // Runs the page for a span of fake time: the end is fixed first, then PumpUntil moves the
    // clock and delivers messages until it is reached.
    const auto pumpFor = [&](std::chrono::nanoseconds time) {
        const auto end = win::Now() + time;
        ASSERT_TRUE(PumpUntil(clock, [&] { return win::Now() >= end; }));
    };
    // A turn under way as the light stopped being wanted ends first.
    pumpFor(100ms);
    // Taken only after the last turn has ended, so that a later difference can come only from a
    // new turn.
    const uint32_t resting = keyboard->GetLedColor(0);
    pumpFor(1s);
    EXPECT_EQ(keyboard->GetLedColor(0), resting) << "no turn while nobody sees the light";

    // Both conditions are needed for the preview use: the tab selected and the lighting panel
    // shown.
    page->Option()->SetSelected(true);
    keyboard->ShowFunctionPanel(1);
    EXPECT_EQ(keyboard->GetLightUse(), Use::Preview);
    // Read before the waits, so that a change on the button can be told from the colour it already
    // had. The LED word changes first, and the button follows with a later frame.
    const DWORD shown = keyboard->GetLedButton(0)->GetLightColor();
    ASSERT_TRUE(PumpUntil(clock, [&] { return keyboard->GetLedColor(0) != resting; }));
    ASSERT_TRUE(PumpUntil(clock, [&] { return keyboard->GetLedButton(0)->GetLightColor() != shown; }))
        << "the light thread asks for the frames the picture shows";

    // Mode 29 sits in the low byte, with 4 and 2 in the next two. The streamed frames outrank the
    // preview although the picture is still in view.
    keyboard->SetLightInfo(29 | 4 << 8 | 2 << 16, 0, 0, 0);
    EXPECT_EQ(keyboard->GetLightUse(), Use::Frames);
    ASSERT_TRUE(PumpUntil(clock, [&] { return firmware->LightFrameCount() >= 3; }));

    // Both reasons to run have to go: leaving mode 29 ends the frames, deselecting the tab ends
    // the preview.
    keyboard->SetLightInfo(1 | 4 << 8 | 4 << 16, 1, 0, 0);
    page->Option()->SetSelected(false);
    ASSERT_TRUE(PumpUntil(clock, [&] { return keyboard->GetLightUse() == Use::None; }));
    pumpFor(100ms);
    const int frames = firmware->LightFrameCount();
    const uint32_t stopped = keyboard->GetLedColor(0);
    pumpFor(1s);
    EXPECT_EQ(firmware->LightFrameCount(), frames);
    EXPECT_EQ(keyboard->GetLedColor(0), stopped);
}

TEST_F(KeyboardPage, FrameTimerRepaintsThePictureOnlyAfterALedButtonChanged) {
    keyboard->ShowFunctionPanel(1);
    page->Option()->SetSelected(true);
    CPaintManagerUI& manager = page->Manager();
    // Calls the timer handler directly, without the clock, and tells whether that one tick caused
    // a repaint. Painting first clears what the test's own setup invalidated, which would
    // otherwise count as the tick's.
    const auto frame = [&] {
        manager.Paint(nullptr);   // what was invalidated before counts as painted
        page->Option()->OnDeviceTimer(kTimerLightFrame);
        const RECT painted = NextPaint(manager);
        return !IsRectEmpty(&painted);
    };
    const auto lit = [&](uint32_t colour) { keyboard->SetLedColor(0, colour | 0xFFu << 24); };
    ASSERT_NE(keyboard->GetLedButton(0), nullptr);
    lit(0x10);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());   // nothing changed: the picture looks as it did
    lit(0x20);
    EXPECT_TRUE(frame());
    // A change while the preview is off is shown once it is on again.
    keyboard->EnablePreview(0);
    lit(0x30);
    EXPECT_FALSE(frame());
    keyboard->EnablePreview(1);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    // Nor is a change lost while the tab is not selected.
    page->Option()->SetSelected(false);
    lit(0x40);
    EXPECT_FALSE(frame());
    page->Option()->SetSelected(true);
    EXPECT_TRUE(frame());
}

// The frame timer runs faster than the light thread makes frames: a tick with no frame made since
// the last leaves the picture as it is, though a turn under way has changed LEDs; the frame, once
// made, repaints what changed.
TEST_F(KeyboardPage, FrameTimerTakesTheLedsToThePictureOnlyFromANewFrame) {
    keyboard->ShowFunctionPanel(1);
    page->Option()->SetSelected(true);
    CPaintManagerUI& manager = page->Manager();
    const auto tick = [&] {
        manager.Paint(nullptr);
        page->Option()->OnDeviceTimer(kTimerLightFrame);
        const RECT painted = NextPaint(manager);
        return !IsRectEmpty(&painted);
    };
    // SetLedColor alone is enough for the next tick to take the LEDs over. EffectOff below changes
    // them without announcing a frame, so the button keeps its colour until MarkLightFrame is
    // called.
    keyboard->SetLedColor(0, 0x10 | 0xFFu << 24);
    ASSERT_TRUE(tick());
    const DWORD shown = keyboard->GetLedButton(0)->GetLightColor();
    keyboard->EffectOff();   // what a turn renders, before the turn has ended
    EXPECT_FALSE(tick());
    EXPECT_EQ(keyboard->GetLedButton(0)->GetLightColor(), shown);
    keyboard->MarkLightFrame();
    EXPECT_TRUE(tick());
    // The frame was used up by the tick before; without a new one the picture is left alone.
    EXPECT_FALSE(tick());
}

// A frame that changes one LED repaints that LED's key, not the keyboard around it.
TEST_F(KeyboardPage, AFrameRepaintsOnlyTheKeysWhoseLightChanged) {
    keyboard->ShowFunctionPanel(1);
    page->Option()->SetSelected(true);
    CPaintManagerUI& manager = page->Manager();
    CDeviceKeyButtonUI* key = keyboard->GetLedButton(0);
    ASSERT_NE(key, nullptr);
    keyboard->SetLedColor(0, 0x10 | 0xFFu << 24);
    // This first tick and paint only set the starting picture, so that the step from 0x10 to 0x20
    // is the single change measured below.
    page->Option()->OnDeviceTimer(kTimerLightFrame);
    manager.Paint(nullptr);
    keyboard->SetLedColor(0, 0x20 | 0xFFu << 24);
    page->Option()->OnDeviceTimer(kTimerLightFrame);
    const RECT painted = NextPaint(manager);
    const RECT shown = key->GetPos();
    ASSERT_FALSE(IsRectEmpty(&shown));
    // NextPaint joins all painted areas, so one stray repaint elsewhere would widen the rectangle
    // and break the equality.
    EXPECT_TRUE(EqualRect(&painted, &shown)) << painted.left << "," << painted.top << " " << painted.right << ","
                                             << painted.bottom;
    const RECT picture = keyboard->GetKeyLayoutContainer()->GetPos();
    // Guards the comparison above against a key that itself fills the picture: it must cover less
    // than a twentieth of it.
    EXPECT_LT((shown.right - shown.left) * (shown.bottom - shown.top),
              (picture.right - picture.left) * (picture.bottom - picture.top) / 20);
}

TEST_F(KeyboardPage, ReceiverWithoutLinkRetriesUntilTheLinkComesUp) {
    PlugReceiver();
    firmware->SetLinkUp(false);
    // Shown beforehand, so that the hidden item checked below is the result of the failed connect
    // and not its starting state.
    page->Option()->SetVisible(true);
    page->Option()->StartConnectTimer();
    ASSERT_TRUE(PumpUntil(clock, [&] { return !page->MessagesOf(WM_PAIRED_DEVICE_CHANGED).empty(); }));
    EXPECT_EQ(page->MessagesOf(WM_PAIRED_DEVICE_CHANGED)[0].lParam, 0);
    EXPECT_EQ(page->MessagesOf(WM_PAIRED_DEVICE_CHANGED)[0].wParam, static_cast<WPARAM>(kTabRowKeyboard));
    EXPECT_FALSE(page->Option()->IsShown());
    // Command 0x03 must wait for the link: none is sent while it is down, and at least one follows
    // once the second message has reported 1.
    EXPECT_EQ(Count(Commands(), 0x03), 0);
    firmware->SetLinkUp(true);
    ASSERT_TRUE(PumpUntil(clock, [&] { return page->MessagesOf(WM_PAIRED_DEVICE_CHANGED).size() == 2; }));
    EXPECT_EQ(page->MessagesOf(WM_PAIRED_DEVICE_CHANGED)[1].lParam, 1);
    ASSERT_TRUE(PumpUntil(clock, [&] { return Count(Commands(), 0x03) >= 1; }));
}

TEST_F(KeyboardPage, HostLightingOnTellsTheKeyboardEachTime) {
    PlugCable();
    // Three calls but two commands: switching off sends no 0x1C, and the second switch-on sends it
    // again.
    keyboard->EnableHostLighting(1);
    keyboard->EnableHostLighting(0);
    keyboard->EnableHostLighting(1);
    EXPECT_EQ(Count(Commands(), 0x1C), 2);
}

TEST_F(KeyboardPage, TabItemIconsAndBindings) {
    CDeviceOptionUI* item = page->Option();
    EXPECT_EQ(item->GetTabIndex(), 0);
    EXPECT_EQ(item->GetPowerTabIndex(), 0);
    // A binding needs both a name and an index that is not negative. With either missing, the
    // power tab index stays as it was.
    item->BindPowerTab(L"device_power_switch", -1);
    EXPECT_EQ(item->GetPowerTabIndex(), 0);
    item->BindPowerTab(nullptr, 4);
    EXPECT_EQ(item->GetPowerTabIndex(), 0);
    // The type itself does change to 3; only the icons stay, which is why the image names below
    // are still the keyboard's.
    item->SetDeviceType(3, 2);  // an unknown mouse pad keeps the keyboard's icons
    EXPECT_EQ(item->GetDeviceType(), 3);
    auto* option = static_cast<COptionUI*>(page->Manager().FindSubControlByName(item, L"device_select"));
    EXPECT_EQ(option->GetNormalImage(), L"common/device_ico/kb_device_normal.png");
    item->SetSynchroSelected(true);
    EXPECT_EQ(option->GetNormalImage(), L"common/device_ico/kb_device_synchro_normal.png");
    EXPECT_EQ(item->GetDevice(), keyboard);
    EXPECT_EQ(keyboard->GetOptionItem(), item);
}

}  // namespace
}  // namespace keyboardtest
