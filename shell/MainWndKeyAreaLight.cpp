// A rubber-band selection over a device page's key and LED buttons.
#include <algorithm>
#include <vector>

#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "platform/dui/ContainerUI.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "shell/MainWnd.h"

// The keyboard's selection stays marked on its key buttons; no light follows from it.
void CMainWnd::ApplyKeyAreaLight(CControlUI*) {}

void CMainWnd::ApplyMouseKeyAreaLight(CControlUI* panel)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    auto* container = dynamic_cast<CContainerUI*>(panel);
    if (device == nullptr || container == nullptr)
        return;
    std::vector<int> flags(static_cast<std::size_t>(std::max(device->GetLedCount(), 0)), 0);
    bool anySelected = false;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (child == nullptr || CDuiString(child->GetClass()) != L"DeviceKeyButton")
            continue;
        const auto* button = static_cast<CDeviceKeyButtonUI*>(child);
        for (const CDuiString& text : {child->GetName(), child->GetUserData()}) {
            CDuiString prefix;
            int led = 0;
            if (!SplitNameIndex(text, prefix, led) || prefix.CompareNoCase(L"light_") != 0)
                continue;
            int selected = button->IsPanelSelected() != 0 ? 1 : 0;
            anySelected = anySelected || selected != 0;
            if (!child->IsVisible())
                selected = 1;
            if (led >= 0 && led < static_cast<int>(flags.size()))
                flags[static_cast<std::size_t>(led)] = selected;
        }
    }
    if (!anySelected || std::find(flags.begin(), flags.end(), 0) != flags.end())
        return;
    // The device's own current profile: the file its reload reads.
    device->SetProfilePaths();
    if (CJsonFile::ReadJson(device->GetProfilePath()).isNull())
        return;
    device->ReloadProfile();
    device->RefreshUI();
    device->WriteDeviceRecord(0, 0, 1, screenWidth_, screenHeight_);
    device->ApplyProfileLight();
}
