// The window with a device that stops answering, on the fake clock: the first time-out holds the
// UI thread one wait, later requests return at once, the device's tab says it does not answer,
// and once the device answers again the tab shows it within one probe period and the device gets
// what was changed meanwhile.
#include <functional>
#include <utility>
#include <vector>

#include "devicelink/WindowMessages.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Clock.h"
#include "platform/win/RegisteredMessage.h"
#include "sim/Packet.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kProbePeriod{CDeviceChannel::kProbePeriodMs};

class SilentDeviceTest : public shelltest::MainWindowFixture {
protected:
    // The fake clock's time the UI thread spent in the action.
    std::chrono::milliseconds Held(const std::function<void()>& action)
    {
        const auto started = win::Now();
        action();
        return std::chrono::duration_cast<std::chrono::milliseconds>(win::Now() - started);
    }
    void ChangeLightMode(CZelvaronUSBDevice* device)
    {
        CLightControlUI* panel = device->GetLightPanel();
        panel->SelectLightMode(panel->GetLightMode() == 2 ? 3 : 2);
        NotifyFrom(L"itemselect", PanelControl(device, L"light_combo_modeSelect"));
    }
    CDuiString NameShown(CZelvaronUSBDevice* device)
    {
        CControlUI* label = window->GetPaintManager()->FindSubControlByName(device->GetOptionItem(), L"device_select_name");
        return label != nullptr ? label->GetText() : CDuiString();
    }
    bool ReadSince(const sim::DeviceFirmware& firmware, std::size_t from, std::uint8_t command) const
    {
        const auto received = firmware.ReceivedPackets();
        for (std::size_t i = from; i < received.size(); ++i)
            if (received[i].packet.Command() == command)
                return true;
        return false;
    }
};

TEST_F(SilentDeviceTest, AfterTheFirstTimeOutTheWindowAnswersAtOnceAndTheTabSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithAllDevices());
    CZelvaronUSBDevice* device = MakeCurrent(window->Keyboards().at(0));
    const CDuiString name = NameShown(device);
    keyboard->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1});

    EXPECT_LE(Held([&] { ChangeLightMode(device); }), 1100ms) << "one wait of the cable";
    EXPECT_FALSE(device->CommandChannel().IsAnswering());
    const UINT activate = RegisterWindowMessage(msgname::WM_PRODUCT_ACTIVATE_MSG);
    for (const auto& [what, action] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"light mode", [&] { ChangeLightMode(device); }},
             {"same mode", [&] {
                  CButtonUI button;
                  button.SetName(L"deng_same_mode");
                  NotifyFrom(L"click", &button);
              }},
             {"second start", [&] { Send(activate, 0, 1); }}}) {
        EXPECT_LE(Held(action), 50ms) << what;
    }

    ASSERT_TRUE(PumpWithin(100ms, [&] { return device->GetOptionItem()->IsShowingNotAnswering(); }));
    EXPECT_EQ(NameShown(device), CDuiString(L"Not answering"));
    // The other devices go on as before.
    EXPECT_FALSE(window->Mice().at(0)->GetOptionItem()->IsShowingNotAnswering());
    EXPECT_TRUE(window->Mice().at(0)->CommandChannel().IsAnswering());

    // Mode rows 2 and 3 are the keyboard's codes 2 and 3.
    const uint8_t chosen = device->GetLightInfo().SelectItem;
    ASSERT_NE(keyboard->ProfileRecord(0).at(1), chosen);
    keyboard->ClearFaults();
    const std::size_t before = keyboard->ReceivedPackets().size();
    const auto answered = win::Now();
    ASSERT_TRUE(PumpWithin(kProbePeriod + 1000ms, [&] { return device->CommandChannel().IsAnswering(); }));
    EXPECT_LE(win::Now() - answered, kProbePeriod + 50ms) << "within one probe period";
    // The connect sequence gives the keyboard the mode chosen while it was silent, rather than
    // reading its old record over the page and the profile.
    ASSERT_TRUE(PumpWithin(100ms, [&] { return !device->GetOptionItem()->IsShowingNotAnswering(); }));
    EXPECT_EQ(NameShown(device), name);
    EXPECT_TRUE(PumpWithin(100ms, [&] { return keyboard->ProfileRecord(0).at(1) == chosen; })) << "the mode written";
    EXPECT_FALSE(ReadSince(*keyboard, before, 0x05)) << "the old record read over it";
    EXPECT_EQ(device->GetLightInfo().SelectItem, chosen);
}

TEST_F(SilentDeviceTest, ADeviceThatAnswersAfterNineHundredMillisecondsStillWorksOnTheCable)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithAllDevices());
    CZelvaronUSBDevice* device = MakeCurrent(window->Keyboards().at(0));
    keyboard->SetReplyLatency(900ms);
    const std::vector<uint8_t> record = keyboard->ProfileRecord(0);
    ChangeLightMode(device);
    EXPECT_TRUE(device->CommandChannel().IsAnswering());
    EXPECT_NE(keyboard->ProfileRecord(0), record) << "the new mode reached the keyboard";
    PumpFor(200ms);
    EXPECT_FALSE(device->GetOptionItem()->IsShowingNotAnswering());
}

// Through the receiver, a device that does not answer says nothing of its link: its tab stays,
// saying it does not answer, and the window's timers hold the UI thread no longer than a probe.
TEST_F(SilentDeviceTest, ASilentMouseBehindItsReceiverKeepsItsTab)
{
    mouse = std::make_shared<sim::MouseFirmware>();
    ASSERT_TRUE(mouse->Plug(sim::Link::Receiver));
    // The receiver's link is asked while the device's tab comes up: this thread waits for answers.
    clocks.clock.SetAutoAdvance(true);
    Open();
    ASSERT_TRUE(PumpUntil([&] {
        int first = 0;
        int count = 0;
        return window->GetFirstConnectedOption(first, count) && count == 1;
    }));
    PumpFor(3000ms);
    CZelvaronUSBDevice* device = MakeCurrent(window->Mice().at(0));
    ASSERT_TRUE(device->CommandChannel().IsWireless());
    mouse->InjectFault({.kind = sim::FaultKind::NoReply, .times = -1});
    ChangeLightMode(device);
    std::chrono::milliseconds longest{0};
    const auto end = win::Now() + 10s;
    while (win::Now() < end) {
        clocks.clock.Advance(1ms);
        longest = std::max(longest, Held([] { win::PumpPendingMessages(); }));
    }
    EXPECT_LE(longest, 50ms);
    EXPECT_TRUE(device->GetOptionItem()->IsShown());
    EXPECT_TRUE(device->GetOptionItem()->IsShowingNotAnswering());
}

}  // namespace
