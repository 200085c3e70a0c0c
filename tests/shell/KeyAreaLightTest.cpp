// A rubber-band selection over every LED zone of the mouse page re-sends the mouse's profile; any
// other selection, and any selection on the keyboard, changes no light.
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/ContainerUI.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

// Each test builds a detached panel of LED buttons, sends the notification that ends a selection
// and reads the mouse's light. The light in memory is first made to differ from the saved one, so
// a reload shows itself by bringing the saved mode back.
class KeyAreaLightTest : public shelltest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenWithFourDevices());
        clocks.clock.SetAutoAdvance(true);
    }
    // A selection panel of the name given with one LED button per zone, by name or by user data.
    std::unique_ptr<CContainerUI> Panel(const wchar_t* name, int leds)
    {
        auto panel = std::make_unique<CContainerUI>();
        panel->SetName(name);
        for (int led = 0; led < leds; ++led) {
            auto* button = static_cast<CDeviceKeyButtonUI*>(CDeviceKeyButtonUI::CreateControl());
            CDuiString text;
            text.Format(L"light_%d", led);
            // Even zones carry their id as the name and odd zones as user data, so a complete
            // selection needs both ways of finding a zone.
            if (led % 2 == 0)
                button->SetName(text);
            else
                button->SetUserData(text);
            // Buttons start selected, and a test clears the ones it wants left out.
            button->SetPanelSelected(1);
            panel->Add(button);
        }
        return panel;
    }
    CDeviceKeyButtonUI* Button(CContainerUI& panel, int index)
    {
        return static_cast<CDeviceKeyButtonUI*>(panel.GetItemAt(index));
    }
    void SelectEnd(CContainerUI& panel)
    {
        TNotifyUI msg;
        // The window tells the panels apart by the sender's name, so a panel outside the window's
        // own layout will do.
        msg.sType = L"click_select_end";
        msg.pSender = &panel;
        window->Notify(msg);
    }
    // Changes the mouse's light in memory only: a reload of its profile puts the saved one back.
    CZelvaronUSBDevice* MouseWithUnsavedLight()
    {
        CZelvaronUSBDevice* device = window->Mice().at(0);
        device->GetOptionItem()->SetSelected(true);
        window->UpdateCurrentSelection();
        // Saved first, so that the file holds the same light that saved_ remembers.
        device->SaveProfile();
        saved_ = device->GetLightInfo();
        // Flipping the lowest bit always gives a different mode: 4 becomes 5 and 5 becomes 4.
        device->SetLightInfo(uint32_t{saved_.SelectItem} ^ 1u, 0, 0, 0);
        return device;
    }
    LightInfoRecord saved_;
};

TEST_F(KeyAreaLightTest, ACompleteSelectionReloadsTheMouseProfile)
{
    CZelvaronUSBDevice* device = MouseWithUnsavedLight();
    // At least two zones are needed for both kinds of button to appear in the panel.
    ASSERT_GT(device->GetLedCount(), 1);
    auto panel = Panel(L"mouse_device_key_light", device->GetLedCount());
    SelectEnd(*panel);
    EXPECT_EQ(device->GetLightInfo().SelectItem, saved_.SelectItem);
}

TEST_F(KeyAreaLightTest, AHiddenZoneCountsAsSelected)
{
    CZelvaronUSBDevice* device = MouseWithUnsavedLight();
    auto panel = Panel(L"mouse_device_key_light", device->GetLedCount());
    // Zone 0 is neither selected nor visible. The user could not have reached it, so it does not
    // make the selection incomplete.
    Button(*panel, 0)->SetPanelSelected(0);
    Button(*panel, 0)->SetVisible(false);
    SelectEnd(*panel);
    EXPECT_EQ(device->GetLightInfo().SelectItem, saved_.SelectItem);
}

TEST_F(KeyAreaLightTest, PartialOrEmptySelectionsAndTheKeyboardChangeNothing)
{
    CZelvaronUSBDevice* device = MouseWithUnsavedLight();
    const uint8_t unsaved = device->GetLightInfo().SelectItem;
    auto partial = Panel(L"mouse_device_key_light", device->GetLedCount());
    // Zone 1 stays visible, so leaving it out does make the selection partial.
    Button(*partial, 1)->SetPanelSelected(0);
    SelectEnd(*partial);
    EXPECT_EQ(device->GetLightInfo().SelectItem, unsaved) << "one zone left out";

    auto none = Panel(L"mouse_device_key_light", device->GetLedCount());
    // Each hidden button counts as selected by itself, so this panel would look complete. At least
    // one button must really be selected as well.
    for (int i = 0; i < none->GetCount(); ++i)
        Button(*none, i)->SetVisible(false), Button(*none, i)->SetPanelSelected(0);
    SelectEnd(*none);
    EXPECT_EQ(device->GetLightInfo().SelectItem, unsaved) << "no button selected";

    // The same complete selection that reloads the mouse's profile, under the name of the
    // keyboard's panel.
    auto keyboardPanel = Panel(L"device_key_light", device->GetLedCount());
    SelectEnd(*keyboardPanel);
    EXPECT_EQ(device->GetLightInfo().SelectItem, unsaved) << "the keyboard's panel";
}

}  // namespace
