// The light-sync thread paints the common light on the devices that follow it, and only on them.
#include "devicelink/DeviceIdInfo.h"
#include "devices/light/LightOps.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "platform/dui/ButtonUI.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

// Runs the main window with four devices and checks which LEDs take the common light. The light
// gets there in two ways: the sync thread paints it over time, so the test pumps until it shows,
// or BroadcastSyncColor is called directly and checked at once. Each device's channel holds the
// two flags that matter, whether it follows the common light and whether it is open. Tests set
// these flags after the devices are connected, then read the LED words back.
class LightSyncThreadTest : public shelltest::MainWindowFixture {
protected:
    void OpenWithDevices()
    {
        ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
        // The forwarders wait for the devices' answers on this thread.
        clocks.clock.SetAutoAdvance(true);
    }
    std::vector<CZelvaronUSBDevice*> All() const
    {
        return {window->Keyboards().at(0), window->Mice().at(0), window->MousePads().at(0), window->Headsets().at(0)};
    }
    static bool AllLedsAre(CZelvaronUSBDevice* device, uint32_t word)
    {
        // The loop would pass for a device without LEDs, so the count is checked at the end and an
        // empty device gives false.
        for (int led = 0; led < device->GetLedCount(); ++led)
            if (device->GetLedColor(led) != word)
                return false;
        return device->GetLedCount() > 0;
    }
};

TEST_F(LightSyncThreadTest, TheCommonStaticLightReachesEveryFollowingDevice)
{
    // Past the connect steps: reading a device's record ends its following of the common light.
    OpenWithAllDevices();
    CZelvaronUSBDevice* mouseDevice = window->Mice().at(0);
    // The window's light handlers work on the current device, so the mouse is made current before
    // any of them is called.
    mouseDevice->GetOptionItem()->SetSelected(true);
    window->UpdateCurrentSelection();
    CLightControlUI& panel = *mouseDevice->GetLightPanel();
    panel.SelectLightMode(3);
    panel.SetBrightness(2);
    panel.SetRedText(L"200");
    panel.SetGreenText(L"100");
    panel.SetBlueText(L"50");
    // The setters above only fill the panel; these calls carry its values into the device's light,
    // which the same-mode command then spreads.
    window->OnLightModeSelect();
    window->OnLightBrightnessChanged();
    window->OnLightRedEdit();
    window->OnLightGreenEdit();
    window->OnLightBlueEdit();
    window->ApplySameModeToAllDevices();
    // The mouse's mode 3 is mode 1 of the common light, the static one.
    ASSERT_EQ(window->GetLightSyncState().mode, 1);

    // Brightness level 2 is 135 in the LED word.
    const uint32_t word = light::PackLed(LightRgb{200, 100, 50}, 135);
    EXPECT_TRUE(PumpUntil([&] {
        for (CZelvaronUSBDevice* device : All())
            if (!AllLedsAre(device, word))
                return false;
        return true;
    })) << "the common light never reached every device";
}

TEST_F(LightSyncThreadTest, TheBroadcastLeavesDevicesThatDoNotFollowAlone)
{
    OpenWithDevices();
    // Connecting may leave the flags either way, so all are cleared first and one is then set.
    for (CZelvaronUSBDevice* device : All())
        device->CommandChannel().SetLightSync(0);
    CZelvaronUSBDevice* follower = window->MousePads().at(0);
    follower->CommandChannel().SetLightSync(1);
    const uint32_t word = light::PackLed(LightRgb{1, 2, 3}, 4);
    window->BroadcastSyncColor(1, 2, 3, 4);
    EXPECT_TRUE(AllLedsAre(follower, word));
    for (CZelvaronUSBDevice* device : All()) {
        if (device != follower) {
            // One LED that differs is enough, since the broadcast would have painted them all.
            EXPECT_NE(device->GetLedColor(0), word) << device->GetDeviceKind();
        }
    }
}

TEST_F(LightSyncThreadTest, AFollowerWhoseChannelIsClosedStartsNoStepping)
{
    OpenWithDevices();
    for (CZelvaronUSBDevice* device : All())
        device->CommandChannel().SetLightSync(0);
    CZelvaronUSBDevice* closed = window->Headsets().at(0);
    // The channel is closed before the device is made a follower, so there is no moment in which
    // it is both open and following.
    closed->CommandChannel().SetOpen(0);
    closed->CommandChannel().SetLightSync(1);
    // A word unlike any light used here, so a single painted LED would show.
    constexpr uint32_t kMarker = 0x12345678;
    for (int led = 0; led < closed->GetLedCount(); ++led)
        closed->SetLedColor(led, kMarker);
    // No event marks the absence of painting, so the test gives the thread three seconds in which
    // it could have stepped.
    PumpFor(std::chrono::milliseconds(3000));
    EXPECT_TRUE(AllLedsAre(closed, kMarker));
    // The device is opened again so that the fixture closes down with all channels as it opened
    // them.
    closed->CommandChannel().SetOpen(1);
}

}  // namespace
