// End to end on the device strip: the battery shows its level as its fill at every level, with a
// tooltip, and the arrows beside the entries lead to the devices before and after, greyed where
// there is none.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "panels/MpDevicePowerUI.h"
#include "platform/dui/ProgressUI.h"
// Last: the fixture brings Xlib.
#include "tests/e2e/DevicePageFixture.h"
#include <X11/Xutil.h>

namespace {

using e2etest::PumpUntil;

class DeviceStripEndToEndTest : public e2etest::DevicePageFixture {
protected:
    // The pixels the X server shows along one row of a control, as 0xRRGGBB.
    std::vector<unsigned long> ShownRow(CControlUI* control, int y)
    {
        RECT window_rc;
        ::GetWindowRect(control->GetManager()->GetPaintWindow(), &window_rc);
        const RECT rc = control->GetPos();
        std::vector<unsigned long> row;
        XImage* image = XGetImage(input, DefaultRootWindow(input), window_rc.left + rc.left, window_rc.top + y,
                                  static_cast<unsigned>(rc.right - rc.left), 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return row;
        for (int x = 0; x < rc.right - rc.left; ++x)
            row.push_back(XGetPixel(image, x, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return row;
    }
    // The battery's fill colour, against the dark strip and the light outline.
    static bool IsFill(unsigned long rgb)
    {
        const unsigned long r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        return g > 0xA0 && r < 0x90 && b < 0xA0;
    }
    // How many pixels of the bar's middle row show the fill, once they are the only ones that do
    // from its start (the fill is one run from the left).
    static int FilledRun(const std::vector<unsigned long>& row)
    {
        int run = 0;
        while (run < static_cast<int>(row.size()) && IsFill(row[static_cast<std::size_t>(run)]))
            ++run;
        for (std::size_t x = static_cast<std::size_t>(run); x < row.size(); ++x)
            if (IsFill(row[x]))
                return -1;
        return run;
    }
    bool IsEnabled(const wchar_t* name) { return window->FindControl(name)->IsEnabled(); }
};

TEST_F(DeviceStripEndToEndTest, TheBatteryIsFilledToItsLevelAndSaysItOnHover)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    CZelvaronUSBDevice* device = window->Mice().front();
    ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
    CMpDevicePowerUI* power = device->GetPowerPanel();
    ASSERT_NE(power, nullptr);
    auto* bar = dynamic_cast<CProgressUI*>(pm->FindSubControlByName(power, L"device_Power_progress"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return bar->IsVisible() && bar->GetWidth() > 0 && !pm->IsUpdateNeeded(); }));
    const int width = bar->GetWidth();
    const int middle = (bar->GetPos().top + bar->GetPos().bottom) / 2;
    // Reports as the device hands them over, not charging: nothing drawn over the fill.
    for (int level = 0; level <= 100; ++level) {
        const uint8_t report[6] = {static_cast<uint8_t>(level), 2, 0, 0, 3, 0};
        power->UpdatePowerStatus(report, sizeof(report));
        const int expected = level * width / 100;
        int shown = -2;
        EXPECT_TRUE(PumpUntil([&] {
            shown = !pm->IsUpdateNeeded() ? FilledRun(ShownRow(bar, middle)) : -2;
            return shown >= expected - 1 && shown <= expected + 1;
        })) << "level " << level << ": " << shown << " of " << width << " pixels filled, " << expected << " wanted";
    }
    // Charging at 75 %: the tooltip says both.
    const uint8_t charging[6] = {75, 1, 0, 0, 3, 0};
    power->UpdatePowerStatus(charging, sizeof(charging));
    const std::wstring tip = RestOn(bar).second;
    EXPECT_EQ(tip, L"Battery 75%, charging");
}

// The mouse charging through its receiver, where its level bar is hidden: the battery is drawn
// charging, in the charge's colour, not as an empty outline beside its number.
TEST_F(DeviceStripEndToEndTest, ChargingThroughTheReceiverDrawsTheBatteryCharging)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    CZelvaronUSBDevice* device = window->Mice().front();
    ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
    CMpDevicePowerUI* power = device->GetPowerPanel();
    ASSERT_NE(power, nullptr);
    CControlUI* battery = pm->FindSubControlByName(power, L"device_power_battery");
    auto* bar = dynamic_cast<CProgressUI*>(pm->FindSubControlByName(power, L"device_Power_progress"));
    ASSERT_TRUE(battery != nullptr && bar != nullptr);
    ASSERT_TRUE(PumpUntil([&] { return battery->IsVisible() && battery->GetWidth() > 0 && !pm->IsUpdateNeeded(); }));
    // Charging at 75 %, through the receiver.
    const uint8_t charging[6] = {75, 1, 0, 1, 3, 0};
    power->UpdatePowerStatus(charging, sizeof(charging));
    const auto tinted = [](unsigned long rgb) {
        const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
                  b = static_cast<int>(rgb & 0xFF);
        return g > r + 0x30 && g > b + 0x10;
    };
    // A row a quarter down the battery, above the bolt's widest part.
    const int y = battery->GetPos().top + battery->GetHeight() / 3;
    int shown = 0;
    EXPECT_TRUE(PumpUntil([&] {
        if (pm->IsUpdateNeeded() || bar->IsVisible())
            return false;
        const std::vector<unsigned long> row = ShownRow(battery, y);
        shown = static_cast<int>(std::count_if(row.begin(), row.end(), tinted));
        return shown > battery->GetWidth() / 2;
    })) << shown << " of " << battery->GetWidth() << " pixels in the charge's colour";
    EXPECT_EQ(pm->FindSubControlByName(power, L"device_power_value")->GetText(), CDuiString(L"75%"));
}

TEST_F(DeviceStripEndToEndTest, TheArrowsSitBesideTheEntriesAndAreGreyedAtTheEnds)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
    std::vector<CDeviceOptionUI*> shown = ShownOptions();
    ASSERT_EQ(shown.size(), 4u);
    ASSERT_NO_FATAL_FAILURE(ShowDevice(shown.front()->GetDevice()));
    ASSERT_TRUE(PumpUntil([&] { return !pm->IsUpdateNeeded(); }));
    CControlUI* previous = window->FindControl(L"device_select_prev");
    CControlUI* next = window->FindControl(L"device_select_next");
    // Right beside the first and the last entry, a gap of the strip's spacing between.
    const int gap = previous->GetParent()->GetManager()->GetDPIObj()->Scale(8);
    EXPECT_NEAR(shown.front()->GetPos().left - previous->GetPos().right, gap, 1);
    EXPECT_NEAR(next->GetPos().left - shown.back()->GetPos().right, gap, 1);
    EXPECT_FALSE(IsEnabled(L"device_select_prev")) << "no device before the first";
    EXPECT_TRUE(IsEnabled(L"device_select_next"));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        Click(next);
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == shown[i]->GetDevice(); })) << "entry " << i;
        EXPECT_TRUE(IsEnabled(L"device_select_prev")) << "entry " << i;
    }
    EXPECT_FALSE(IsEnabled(L"device_select_next")) << "no device after the last";
    Click(next);
    Click(previous);
    EXPECT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == shown[shown.size() - 2]->GetDevice(); }))
        << "the greyed arrow did nothing, the other led back";
    EXPECT_TRUE(IsEnabled(L"device_select_next"));
}

}  // namespace
