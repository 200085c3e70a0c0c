/*
 * Report codes are given to the mouse either by a direct call to its handler or from the simulated
 * firmware through the listener threads, and the tests check the profile index, the active stage,
 * the page and the commands that follow. Each test plugs a link and connects before any code
 * arrives. What a code changes at once is read from the light state and the profile record, while
 * page refreshes and delayed record reads need the message queue to be pumped and the fake clock
 * to advance.
 */
#include "devices/light/LightOps.h"
#include "panels/DeviceKeyButtonUI.h"
#include "tests/devices/mouse/MouseDeviceFixture.h"

namespace mousetest {
namespace {

using namespace std::chrono_literals;

class MouseListener : public MousePage {
protected:
    // The kind picks the row of the interface table: kKindMouse takes the cable's row and any
    // other kind the receiver's. The link has to be plugged in by then, or there is no path to
    // open.
    void OpenConsumer(int kind) {
        const int row = kind == kKindMouse ? kCableConsumerRow : kReceiverConsumerRow;
        const std::wstring path = testsupport::DevicePage::FindPath(HidInterfaceTable[row]);
        ASSERT_FALSE(path.empty());
        mouse->OpenInputInterface(path.c_str(), kind);
    }
    // Written by the listener threads, so read as they write it.
    uint8_t ProfileIndex() const { return light::Load(mouse->GetLightState().bytes[0]); }
    // Byte 12 is the same record byte in which the active stage is written to the mouse.
    uint8_t ReportedStage() const { return light::Load(mouse->GetProfileRecord().bytes[12]); }
};

// In 0x1125 the last digit, 5, is the profile and the digit before it, 2, the stage. With second
// digit 0, as in 0x10F1, just the profile is taken and the F is ignored. 0x1203 and 0x0400 change
// neither.
TEST_F(MouseListener, ProfileAndStageSwitchCodes) {
    PlugCable();
    Connect();
    const struct {
        uint16_t code;
        int profile;  // -1: unchanged
        int stage;    // -1: unchanged
    } cases[] = {{0x1003, 3, -1}, {0x1125, 5, 2}, {0x1203, -1, -1}, {0x0400, -1, -1}, {0x10F1, 1, -1}};
    for (const auto& c : cases) {
        // Read again for each case, because the cases build on each other: 0x1203 must leave the
        // profile 5 and stage 2 set by 0x1125.
        const uint8_t profileBefore = ProfileIndex();
        const uint8_t stageBefore = ReportedStage();
        mouse->HandleReportCode(kKindMouse, c.code);
        EXPECT_EQ(ProfileIndex(), c.profile < 0 ? profileBefore : c.profile) << std::hex << c.code;
        EXPECT_EQ(ReportedStage(), c.stage < 0 ? stageBefore : c.stage) << std::hex << c.code;
    }
    // Without the command channel a switch code is dropped, so the profile stays at 1 from the
    // last case instead of becoming 7.
    page->DetachCommand();
    mouse->HandleReportCode(kKindMouseReceiver, 0x1007);
    EXPECT_EQ(ProfileIndex(), 1);
}

TEST_F(MouseListener, ThePageIsRefreshedOnTheUiThreadAfterASwitch) {
    PlugCable();
    Connect();
    mouse->GetKeyButton(0)->SetUserToolText(L"stale");
    mouse->HandleReportCode(kKindMouse, 0x1002);
    // The handler may run on a listener thread, so it leaves the button alone; the new text
    // appears once the UI thread has pumped its messages.
    EXPECT_EQ(mouse->GetKeyButton(0)->GetUserToolText(), CDuiString(L"stale"));
    win::PumpPendingMessages();
    EXPECT_EQ(mouse->GetKeyButton(0)->GetUserToolText(), CDuiString(L"Left button"));
}

TEST_F(MouseListener, SettingsChangedReadsTheRecord50MsLater) {
    PlugReceiver();
    Connect();
    for (uint16_t code : {0x401, 0x402}) {
        mouse->HandleReportCode(kKindMouseReceiver, code);
        clock.Advance(49ms);
        win::PumpPendingMessages();
        // At 49 ms the read must not have begun; one more millisecond makes the 50.
        EXPECT_EQ(Count(Commands(), 0x05), 0) << code;
        clock.Advance(1ms);
        win::PumpPendingMessages();
        // One byte, then the record in 24-byte chunks.
        EXPECT_EQ(Count(Commands(), 0x05), 1 + 3) << code;
        // Cleared so that the second code's reads are counted from zero.
        firmware->ClearReceived();
    }
}

TEST_F(MouseListener, ReportsReachTheListenersOfTheirInterface) {
    PlugCable();
    Connect();
    OpenConsumer(kKindMouse);
    ASSERT_TRUE(firmware->SendProfileSwitch(2, 4));
    ASSERT_TRUE(PumpUntil(clock, [&] { return ProfileIndex() == 2; }));
    EXPECT_EQ(ReportedStage(), 4);
    ASSERT_TRUE(firmware->SendSettingsChanged());
    // On the cable the record takes two packets, so with the selector byte there are three reads,
    // against four through the receiver.
    ASSERT_TRUE(PumpUntil(clock, [&] { return Count(Commands(), 0x05) == 3; }));
    mouse->CloseInputInterface(kKindMouse);
    EXPECT_EQ(mouse->ListenChannel().IsOpen(), 0);
}

TEST_F(MouseListener, ClosingTheReceiverLeavesTheCableReaderRunning) {
    PlugCable();
    ASSERT_TRUE(firmware->Plug(sim::Link::Receiver));
    Connect();
    OpenConsumer(kKindMouse);
    OpenConsumer(kKindMouseReceiver);
    EXPECT_EQ(mouse->ListenChannel().IsWireless(), 1);
    mouse->CloseInputInterface(kKindMouseReceiver);
    // The listen channel reports wireless while the receiver's reader is open and falls back to
    // the cable once it closes. The profile switch sent next shows that the cable's thread still
    // delivers reports.
    EXPECT_EQ(mouse->ListenChannel().IsWireless(), 0);
    EXPECT_EQ(mouse->ListenChannel().IsOpen(), 1);
    ASSERT_TRUE(firmware->SendProfileSwitch(3));
    ASSERT_TRUE(PumpUntil(clock, [&] { return ProfileIndex() == 3; }));
    // Reopening replaces the reader; a stop right after a start ends it at once.
    const std::wstring path = testsupport::DevicePage::FindPath(HidInterfaceTable[kCableConsumerRow]);
    mouse->ReopenInputInterface(path.c_str(), kKindMouse);
    mouse->StopInputThread(kKindMouse);
    mouse->StartInputThread(kKindMouse);
    ASSERT_TRUE(firmware->SendProfileSwitch(1));
    ASSERT_TRUE(PumpUntil(clock, [&] { return ProfileIndex() == 1; }));
    mouse->CloseInputInterface(kKindMouse);
    mouse->CloseInputInterface(kKindMouse);  // already closed: nothing happens
    mouse->OpenInputInterface(path.c_str(), kKindKeyboard);  // not a mouse kind
    EXPECT_EQ(mouse->ListenChannel().IsOpen(), 0);
}

}  // namespace
}  // namespace mousetest
