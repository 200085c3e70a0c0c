/*
 * Tests the headset page against simulated firmware: its LEDs and panels, the lighting frames it
 * sends, the light record it writes and reads back, power queries, and the lighting and sync
 * threads. The tests that expect traffic call PlugCable first, then act on the device and inspect
 * what the firmware received or which window messages the page got. Threads and timers run on the
 * fixture's clock, so a test pumps messages until a condition holds instead of sleeping.
 */
#include <cstdint>
#include <vector>

#include "devicelink/WindowMessages.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "tests/devices/headset/HeadsetPageFixture.h"

namespace headsetpadtest {
namespace {

// The brightness is widened to unsigned before its shift, because 128 or more moved up by 24 would
// reach the sign bit of an int.
uint32_t Led(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness) {
    return red | green << 8 | blue << 16 | static_cast<uint32_t>(brightness) << 24;
}

TEST_F(HeadsetPage, PageBindsItsThirteenLedsAndPanels) {
    EXPECT_EQ(device->GetClass(), CDuiString(L"ZelvaronHS6533Device"));
    EXPECT_EQ(device->GetDeviceKind(), 7);
    for (int i = 0; i < 13; ++i)
        EXPECT_NE(device->GetLedButton(i), nullptr) << i;
    // The LEDs are numbered 0 to 12; the first index past them gives null.
    EXPECT_EQ(device->GetLedButton(13), nullptr);
    EXPECT_EQ(device->GetKeyLayoutContainer()->GetName(), CDuiString(L"hs6533_device_key_light"));
    EXPECT_NE(device->GetLightPanel(), nullptr);
    for (const wchar_t* name : {L"Voice6533ControlItem", L"MagicControlItem", L"hs_EQ_btn_save", L"hs_EQ_btn_delete",
                                L"6533_eq_hz_slider_9", L"magic_option_4"})
        EXPECT_NE(page->Manager().FindSubControlByName(device, name), nullptr) << name;
}

// Each colour takes four reports, two for target 0x22 and then the same two for 0x44, in the order
// red, green, blue.
TEST_F(HeadsetPage, FrameGoesOutAsTwelveReportsInOrder) {
    PlugCable();
    for (int i = 0; i < 13; ++i)
        device->SetLedColor(i, Led(static_cast<uint8_t>(10 + i), static_cast<uint8_t>(40 + i), static_cast<uint8_t>(70 + i), 128));
    device->SetLedColor(12, Led(255, 0, 200, 255));  // 254 is capped at 247
    device->SendLightFrame();
    const auto reports = firmware->LedReports();
    ASSERT_EQ(reports.size(), 12u);
    const uint8_t targets[] = {0x22, 0x22, 0x44, 0x44};
    for (int colour = 0; colour < 3; ++colour) {
        std::vector<uint8_t> values;
        for (int i = 0; i < 12; ++i)
            values.push_back(static_cast<uint8_t>((10 + 30 * colour + i) * 128 >> 8));
        // The values of LED 12 at brightness 255: red is 255 * 255 >> 8 = 254, capped at 247, and
        // blue is 200 * 255 >> 8 = 199.
        values.push_back(colour == 0 ? 247 : colour == 1 ? 0 : 199);
        for (int k = 0; k < 4; ++k) {
            const std::vector<uint8_t>& report = reports[static_cast<std::size_t>(4 * colour + k)];
            ASSERT_EQ(report.size(), 17u);
            const bool second = k % 2 == 1;
            std::vector<uint8_t> expected(17, 0);
            expected[0] = 0xFF;
            expected[1] = targets[k];
            // The command byte rises by one per colour and by three for the second half: green's
            // second half is 0xAA + 1 + 3 = 0xAE.
            expected[2] = static_cast<uint8_t>(0xAA + colour + (second ? 3 : 0));
            // Bytes 4 to 10 carry seven values. The first half holds LEDs 0 to 6; the second holds
            // 7 to 12 and fills its last place with LED 6 again. The other bytes stay 0.
            for (int v = 0; v < 7; ++v)
                expected[static_cast<std::size_t>(4 + v)] = values[static_cast<std::size_t>(second ? (v < 6 ? 7 + v : 6) : v)];
            EXPECT_EQ(report, expected) << "report " << 4 * colour + k;
        }
    }
    // The page shows the colour packed red | blue << 8 | green << 16.
    EXPECT_EQ(device->GetLedButton(12)->GetLightColor(), 255u | 200u << 8);
    // With host lighting off the call sends nothing, so the count stays at the first frame's
    // twelve.
    device->EnableHostLighting(0);
    device->SendLightFrame();
    EXPECT_EQ(firmware->LedReports().size(), 12u);
}

TEST_F(HeadsetPage, RecordBytesAndTheSyncRead) {
    // The codes by row: row 2 is written as 5, and a 6 read back becomes row 3.
    UseModeCodes({1, 4, 5, 6});
    PlugCable();
    device->SetLightInfo(2 | 4 << 8 | 0 << 16, 0 | 1 << 8 | 2 << 16 | 3 << 24, 0, 0);
    device->ApplyProfileLight();
    device->WriteDeviceRecord(0, 0, 1, 1920, 1080);
    // Byte 1 is the mode's code, byte 2 the brightness, and byte 3 the speed reversed, 4 - 0 = 4.
    // Bytes 5 to 8 are the second word's four bytes.
    const std::vector<uint8_t> written = {0, 5, 4, 4, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(firmware->LightRecord(0), written);
    // The headset changes its own light: the record it reports is read back into the state.
    std::vector<uint8_t> record(34, 0);
    record[1] = 6;
    record[3] = 1;
    record[4] = 9;
    record[20] = 77;
    firmware->SetMemory(sim::Region::ProfileMemory, 0, record);
    // The sync channel must be open before the firmware reports the change, and the record is
    // already in its memory for the read that follows.
    OpenSync();
    ASSERT_TRUE(firmware->SendSettingsChanged());
    ASSERT_TRUE(WaitForQueuedMessage(clock));
    win::PumpPendingMessages();
    // Taken once the change report has been handled. The notice follows 500 ms later, and the
    // upper limit leaves room for one clock step.
    const auto armed = win::Now();
    ASSERT_TRUE(PumpUntil(clock, [&] { return !page->MessagesOf(WM_DEVICE_SYNC_NOTIFY).empty(); }));
    EXPECT_GE(win::Now() - armed, 500ms);
    EXPECT_LT(win::Now() - armed, 520ms);
    // The sync's own command replies arrive on the same interface: they ask for no further sync.
    const auto settled = win::Now() + 1500ms;
    ASSERT_TRUE(PumpUntil(clock, [&] { return win::Now() >= settled; }));
    EXPECT_EQ(page->MessagesOf(WM_DEVICE_SYNC_NOTIFY).size(), 1u);
    const auto& state = device->GetLightState().bytes;
    EXPECT_EQ(state[1], 3);  // the row of code 6
    // The speed is reversed on reading too: 4 - 1 = 3.
    EXPECT_EQ(state[3], 3);
    EXPECT_EQ(state[4], 9);
    EXPECT_EQ(state[20], 77);
    EXPECT_EQ(device->ReadProfileIndex(), 0);
    device->CloseSyncChannel();
    EXPECT_FALSE(device->IsSyncThreadRunning());
}

// Without the cable the query posts nothing; with it, exactly one message arrives.
TEST_F(HeadsetPage, PowerIsReadOnlyOnAnOpenChannel) {
    device->QueryPowerState();
    EXPECT_TRUE(page->MessagesOf(WM_DEVICE_POWER_NOTIFY).empty());
    PlugCable();
    device->QueryPowerState();
    const auto messages = page->MessagesOf(WM_DEVICE_POWER_NOTIFY);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 0u);
}

TEST_F(HeadsetPage, TabTimersRenderAndSendFrames) {
    PlugCable();
    device->ReloadProfile();
    // Static red at full brightness.
    device->SetLightInfo(3 | 4 << 8 | 2 << 16, 0 | 255 << 8, 0, 0);
    device->SaveProfile();
    page->Option()->StartConnectTimer();
    // 24 reports are two whole frames, which the index arithmetic below relies on.
    ASSERT_TRUE(PumpUntil(clock, [&] { return device->IsLightThreadRunning() && firmware->LedReports().size() >= 24; }));
    // The last frame's first report: red of LEDs 0-6, 254 capped at 247.
    const auto lastRed = [&] {
        const auto reports = firmware->LedReports();
        // The sending thread may be partway through a frame, so this finds the last complete one:
        // with 29 reports, 29 - 5 - 12 = 12. Fewer than twelve would make the unsigned result
        // wrap.
        const std::size_t first = reports.size() - reports.size() % 12 - 12;
        return reports[first][2] == 0xAA && reports[first][4] == 247 && reports[first][10] == 247;
    };
    // Waits for red instead of checking once, as earlier frames may show something else.
    ASSERT_TRUE(PumpUntil(clock, lastRed));
    device->StopLightThread();
    EXPECT_FALSE(device->IsLightThreadRunning());
}

// A turn is the 1 ms wait and a 1 ms sleep, each a tick step of 15.625 ms: 32 turns a second.
TEST_F(HeadsetPage, LightThreadTurnsLastTwoTickSteps) {
    // Two steps are 31.25 ms, and 1000 / 31.25 = 32; a count one off on either side still passes.
    const int frames = SpectrumFramesPerSecond();
    EXPECT_GE(frames, 31);
    EXPECT_LE(frames, 33);
}

}  // namespace
}  // namespace headsetpadtest
