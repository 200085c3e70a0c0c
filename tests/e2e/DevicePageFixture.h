#pragma once
// Scenarios on the device pages: the program started with every device attached, a device's page
// shown and its function tabs opened with real clicks.
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "platform/dui/PaintManagerUI.h"
// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace e2etest {

class DevicePageFixture : public EndToEndFixture {
protected:
    void SetUp() override
    {
        EndToEndFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
        pm = window->GetPaintManager();
    }
    // The device's page, chosen with a click on its entry in the device selector.
    void ShowDevice(CZelvaronUSBDevice* device)
    {
        ASSERT_NE(device, nullptr);
        Click(pm->FindSubControlByName(device->GetOptionItem(), L"device_select"));
        ASSERT_TRUE(PumpUntil([&] { return window->GetCurrentDevice() == device; }));
    }
    // A function tab of the shown page clicked, until its panel (the page's number for it) shows
    // laid out.
    void OpenFunctionTab(CZelvaronUSBDevice* device, const wchar_t* tab, int panel)
    {
        Click(pm->FindSubControlByName(device->GetProfilePanel(), tab));
        ASSERT_TRUE(PumpUntil([&] { return device->GetFunctionPanel() == panel && !pm->IsUpdateNeeded(); }))
            << win::WideToUtf8(tab);
    }

    CPaintManagerUI* pm = nullptr;
};

}  // namespace e2etest
