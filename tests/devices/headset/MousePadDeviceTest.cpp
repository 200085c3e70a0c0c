#include <cstdint>
#include <vector>

#include "devicelink/WindowMessages.h"
#include "devices/headset/ZelvaronMousePadDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "platform/dui/ComboUI.h"
#include "sim/MousePadFirmware.h"
#include "tests/devices/headset/HeadsetPadFixture.h"

namespace headsetpadtest {
namespace {

constexpr int kPadCommandRow = 8;
constexpr int kPadConsumerRow = 9;

using MousePadPage =
    DevicePageTest<CZelvaronMousePadDevice, sim::MousePadFirmware, kTabRowMousePad, kPadCommandRow, kPadConsumerRow>;

// The four words of a light setting.
struct LightWords {
    uint32_t mode, light, speed, fx, multi, red, green, blue;
};
void SetLight(CZelvaronUSBDevice* device, const LightWords& w) {
    device->SetLightInfo(w.mode | w.light << 8 | w.speed << 16 | w.fx << 24, w.multi | w.red << 8 | w.green << 16 | w.blue << 24,
                         0, 0);
}

std::vector<uint8_t> StateBytes(const CZelvaronMousePadDevice* pad) {
    const auto& bytes = pad->GetLightState().bytes;
    return {bytes.begin(), bytes.end()};
}

TEST_F(MousePadPage, PageBindsItsFifteenLedsAndPanels) {
    EXPECT_EQ(device->GetClass(), CDuiString(L"ZelvaronMousePadDevice"));
    EXPECT_EQ(device->GetDeviceKind(), 3);
    for (int i = 0; i < 15; ++i) {
        ASSERT_NE(device->GetLedButton(i), nullptr) << i;
        EXPECT_EQ(device->GetLedButton(i)->GetLightColor(), 0xFFFFFFu);
    }
    EXPECT_EQ(device->GetLedButton(15), nullptr);
    ASSERT_NE(device->GetKeyLayoutContainer(), nullptr);
    EXPECT_EQ(device->GetKeyLayoutContainer()->GetName(), CDuiString(L"mousepad_device_key_light"));
    EXPECT_NE(device->GetLightPanel(), nullptr);
    EXPECT_NE(device->GetProfilePanel(), nullptr);
}

TEST_F(MousePadPage, RecordCarriesTheModeCodeAndTheInvertedSpeed) {
    UseModeCodes({10, 11, 5, 12});
    PlugCable();
    SetLight(device, {2, 3, 1, 0, 1, 10, 20, 30});
    device->ApplyProfileLight();
    EXPECT_EQ(device->WriteDeviceRecord(0, 0, 1, 1920, 1080), 1);
    const std::vector<uint8_t> expected = {0, 5, 3, 3, 0, 1, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(firmware->LightRecord(0), expected);
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x01, 0x06, 0x02}));
    // The light thread keeps rendering the row at its speed level.
    EXPECT_EQ(device->GetLightState().bytes[1], 2);
    EXPECT_EQ(device->GetLightState().bytes[3], 1);
}

TEST_F(MousePadPage, ModeListReadsFlagsAndCodesWithTheLibrarysConversions) {
    Json::Value entries;
    const struct {
        Json::Value visible, value;
    } modes[] = {{1, 29.0}, {0, 7.9}, {true, 12}, {"yes", "3"}};
    for (const auto& mode : modes) {
        Json::Value entry;
        entry["LightName"] = "mode";
        entry["visible"] = mode.visible;
        entry["value"] = mode.value;
        entries.append(entry);
    }
    UseModeList(entries);
    // Binding the page again hands the new list to the lighting panel.
    device->InitDevice();
    auto* combo = static_cast<CComboUI*>(page->Manager().FindSubControlByName(device, L"light_combo_modeSelect"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 4);
    const bool offered[] = {true, false, true, false};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(combo->GetItemAt(row)->IsVisible(), offered[row]) << row;
    PlugCable();
    const uint8_t codes[] = {29, 7, 12, 0};
    for (int row = 0; row < 4; ++row) {
        SetLight(device, {static_cast<uint32_t>(row), 4, 4, 0, 0, 0, 0, 0});
        device->ApplyProfileLight();
        device->WriteDeviceRecord(0, 0, 1, 1920, 1080);
        EXPECT_EQ(firmware->LightRecord(0)[1], codes[row]) << row;
    }
}

TEST_F(MousePadPage, ChangeOnThePadReachesThePageThroughTheSyncTimer) {
    UseModeCodes({10, 11, 5});
    PlugCable();
    device->ReloadProfile();
    const LightInfoRecord saved = device->Profile().GetLightInfo();
    OpenSync();
    firmware->ClearReceived();
    std::vector<uint8_t> record = {0, 9, 2, 0, 7, 1, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44};
    ASSERT_TRUE(firmware->ChangeLightOnPad(record));
    // The listener arms the tab item's timer 1002 on the UI thread; it fires 500 ms later.
    ASSERT_TRUE(WaitForQueuedMessage(clock));
    win::PumpPendingMessages();
    const auto armed = win::Now();
    ASSERT_TRUE(PumpUntil(clock, [&] { return !page->MessagesOf(WM_DEVICE_SYNC_NOTIFY).empty(); }));
    EXPECT_GE(win::Now() - armed, 500ms);
    EXPECT_LT(win::Now() - armed, 520ms);
    EXPECT_EQ(page->MessagesOf(WM_DEVICE_SYNC_NOTIFY)[0].wParam, 0u);
    // Code 9 is in no row: it stays as read; speed 0 (fastest) is level 4.
    record[3] = 4;
    EXPECT_EQ(StateBytes(device), record);
    EXPECT_EQ(device->Profile().GetLightInfo().SelectItem, saved.SelectItem);
    // Written back, the unknown code goes as it came instead of a row past the codes.
    device->WriteDeviceRecord(0, 0, 1, 1920, 1080);
    EXPECT_EQ(firmware->LightRecord(0)[1], 9);
    EXPECT_EQ(firmware->LightRecord(0)[3], 0);
    device->CloseSyncChannel();
}

TEST_F(MousePadPage, ClosedChannelReadsZerosAndWritesNothing) {
    UseModeCodes({3, 0, 6});
    int index = -1;
    EXPECT_EQ(device->ReadLightState(index), 1);
    EXPECT_EQ(index, 0);
    std::vector<uint8_t> expected(21, 0);
    expected[1] = 1;  // the row of code 0
    expected[3] = 4;
    EXPECT_EQ(StateBytes(device), expected);
    EXPECT_EQ(device->WriteDeviceRecord(0, 0, 1, 1920, 1080), 1);
    device->ReadDeviceInfo();
    device->QueryPowerState();
    EXPECT_TRUE(firmware->ReceivedPackets().empty());
    EXPECT_TRUE(page->MessagesOf(WM_DEVICE_POWER_NOTIFY).empty());
}

TEST_F(MousePadPage, ConnectReadsTheInfoBlockAndAppliesTheProfile) {
    PlugCable();
    device->OnDeviceConnected();
    const std::vector<uint8_t> commands = Commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ((std::vector<uint8_t>(commands.begin(), commands.begin() + 3)), (std::vector<uint8_t>{0x01, 0x03, 0x02}));
    EXPECT_EQ(device->GetInfoBlock().PositionCount(), 15);
    // The default profile's light: mode row 0, brightness 4, speed 2, multicolour, red.
    const std::vector<uint8_t> state = StateBytes(device);
    EXPECT_EQ((std::vector<uint8_t>(state.begin() + 1, state.begin() + 9)), (std::vector<uint8_t>{0, 4, 2, 0, 1, 255, 0, 0}));
    // Connecting does not write the record.
    for (uint8_t command : commands)
        EXPECT_NE(command, 0x06);
}

TEST_F(MousePadPage, LightSettingsSurviveAReload) {
    PlugCable();
    device->ReloadProfile();
    SetLight(device, {3, 2, 4, 1, 0, 9, 8, 7});
    device->SaveProfile();
    SetLight(device, {0, 0, 0, 0, 0, 0, 0, 0});
    device->ReloadProfile();
    const LightInfoRecord info = device->GetLightInfo();
    EXPECT_EQ(info.SelectItem, 3);
    EXPECT_EQ(info.Speed, 4);
    EXPECT_EQ(info.Blue, 7);
    device->LoadDefaultProfile();
    EXPECT_EQ(device->GetLightInfo().SelectItem, 0);
    EXPECT_EQ(device->GetLightInfo().Red, 255);
}

TEST_F(MousePadPage, PowerGoesToThePanelAndTheWindow) {
    firmware->SetPower(60, true);
    PlugCable();
    device->QueryPowerState();
    const auto messages = page->MessagesOf(WM_DEVICE_POWER_NOTIFY);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 60u);
}

TEST_F(MousePadPage, SyncChannelOpensOnceAndClosesAtOnce) {
    PlugCable();
    OpenSync();
    EXPECT_EQ(device->ListenChannel().IsOpen(), 1);
    EXPECT_TRUE(device->IsSyncThreadRunning());
    OpenSync();
    EXPECT_TRUE(device->IsSyncThreadRunning());
    // The device is present and silent: the close breaks off the pending read.
    device->CloseSyncChannel();
    EXPECT_FALSE(device->IsSyncThreadRunning());
    EXPECT_EQ(device->ListenChannel().IsOpen(), 0);
    device->CloseSyncChannel();
}

TEST_F(MousePadPage, FailedOpenStillRunsAnIdleListener) {
    device->OpenSyncChannel(L"hid#vid_320f&pid_1004&mi_01&col03#missing");
    EXPECT_EQ(device->ListenChannel().IsOpen(), 0);
    EXPECT_TRUE(device->IsSyncThreadRunning());
    device->CloseSyncChannel();  // not open: nothing happens
    EXPECT_TRUE(device->IsSyncThreadRunning());
    device->StopSyncThread();
    EXPECT_FALSE(device->IsSyncThreadRunning());
}

TEST_F(MousePadPage, LightThreadRendersTheProfileLight) {
    PlugCable();
    device->ReloadProfile();
    // Static green at brightness level 2 (135).
    SetLight(device, {3, 2, 2, 0, 0, 0, 255, 0});
    device->SaveProfile();
    device->OnDeviceConnected();
    ASSERT_TRUE(device->IsLightThreadRunning());
    const uint32_t green = 255u << 8 | 135u << 24;
    ASSERT_TRUE(PumpUntil(clock, [&] { return device->GetLedColor(0) == green && device->GetLedColor(14) == green; }));
    // While the common light drives the pad its thread renders nothing.
    device->CommandChannel().SetLightSync(1);
    // On the auto-advancing clock the wait ends once every thread waits: a turn under way has ended.
    const auto never = [] { return false; };
    win::WaitForCondition(never, win::Now() + 20ms);
    device->SetLedColor(0, 0);
    win::WaitForCondition(never, win::Now() + 20ms);   // turns of the light thread pass
    EXPECT_EQ(device->GetLedColor(0), 0u);
    // A sync request gives the pad its own light back.
    device->OnSyncRequest();
    EXPECT_EQ(device->CommandChannel().GetLightSync(), 0);
    device->StopLightThread();
    EXPECT_FALSE(device->IsLightThreadRunning());
}

// A turn is the 1 ms wait and a 1 ms sleep, each a tick step of 15.625 ms: 32 turns a second.
TEST_F(MousePadPage, LightThreadTurnsLastTwoTickSteps) {
    const int frames = SpectrumFramesPerSecond();
    EXPECT_GE(frames, 31);
    EXPECT_LE(frames, 33);
}

}  // namespace
}  // namespace headsetpadtest
