// A rubber-band selection over a device page's key and LED buttons.
#include <algorithm>
#include <vector>

#include "devices/base/ZelvaronUSBDevice.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/SelectPanelUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/win/Messages.h"
#include "profile/JsonFile.h"
#include "profile/TextHelpers.h"
#include "shell/MainWnd.h"

namespace {

// Selection marks live on the key buttons, and this code decides when they are dropped and what
// they cause. On a keyboard they survive a band only while a per-key colour mode is open; a later
// colour pick gathers them through ColourMarkedKeys, and Escape clears them. The mouse path keeps
// no marks for later: it turns them into one flag per LED and reloads and resends the profile once
// every flag is set.
constexpr int kLightingPanel = 1;

// The current keyboard while its lighting tab shows a per-key colour mode, where its marked keys
// take the next colour picked; null otherwise.
CZelvaronKeyboardDevice* KeyboardTakingKeyColours(CZelvaronUSBDevice* device)
{
    auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(device);
    return keyboard != nullptr && keyboard->GetFunctionPanel() == kLightingPanel && keyboard->InCustomColorMode()
               ? keyboard
               : nullptr;
}

CSelectPanelUI* KeyPicture(CZelvaronUSBDevice* device)
{
    return device != nullptr ? dynamic_cast<CSelectPanelUI*>(device->GetKeyLayoutContainer()) : nullptr;
}

}  // namespace

// The keyboard's marks are the keys the next colour goes to; where no colour goes to keys, a band
// marks nothing.
void CMainWnd::ApplyKeyAreaLight(CControlUI* panel)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    // Two cases leave the marks alone: a device that is not a keyboard, and a keyboard that is
    // ready to take colours.
    if (dynamic_cast<CZelvaronKeyboardDevice*>(device) == nullptr || KeyboardTakingKeyColours(device) != nullptr)
        return;
    if (auto* picture = dynamic_cast<CSelectPanelUI*>(panel))
        picture->ClearMarks();
}

void CMainWnd::ColourMarkedKeys()
{
    CZelvaronKeyboardDevice* keyboard = KeyboardTakingKeyColours(GetCurrentDevice());
    if (keyboard == nullptr)
        return;
    std::vector<unsigned> marked;
    // The loop index is the key number handed on to the keyboard, so positions without a button
    // are skipped but still counted.
    for (int k = 0; k < keyboard->GetKeyCount(); ++k)
        if (const CDeviceKeyButtonUI* key = keyboard->GetKeyButton(k); key != nullptr && key->IsPanelSelected() != 0)
            marked.push_back(static_cast<unsigned>(k));
    if (!marked.empty())
        keyboard->SetKeysCustomColor(marked);
}

// Passes on the result of ClearMarks, and gives false when there is no keyboard or its layout is
// not a CSelectPanelUI.
bool CMainWnd::ClearKeyboardMarks()
{
    auto* keyboard = dynamic_cast<CZelvaronKeyboardDevice*>(GetCurrentDevice());
    CSelectPanelUI* picture = keyboard != nullptr ? KeyPicture(keyboard) : nullptr;
    return picture != nullptr && picture->ClearMarks();
}

LRESULT CMainWnd::ResponseDefaultKeyEvent(WPARAM wParam)
{
    if (wParam == VK_ESCAPE)
        ClearKeyboardMarks();
    // The base class gets the key in any case, so Escape keeps its usual handling after the marks
    // are cleared.
    return WindowImplBase::ResponseDefaultKeyEvent(wParam);
}

void CMainWnd::ApplyMouseKeyAreaLight(CControlUI* panel)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    auto* container = dynamic_cast<CContainerUI*>(panel);
    if (device == nullptr || container == nullptr)
        return;
    // A negative LED count is raised to 0 first, as the cast to size_t would turn it into a huge
    // size.
    std::vector<int> flags(static_cast<std::size_t>(std::max(device->GetLedCount(), 0)), 0);
    bool anySelected = false;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        // The class name is what makes the static_cast below valid, so it must be tested first.
        if (child == nullptr || CDuiString(child->GetClass()) != L"DeviceKeyButton")
            continue;
        const auto* button = static_cast<CDeviceKeyButtonUI*>(child);
        // Name and user data are both read, so one button can stand for two LEDs.
        for (const CDuiString& text : {child->GetName(), child->GetUserData()}) {
            CDuiString prefix;
            int led = 0;
            if (!SplitNameIndex(text, prefix, led) || prefix.CompareNoCase(L"light_") != 0)
                continue;
            int selected = button->IsPanelSelected() != 0 ? 1 : 0;
            anySelected = anySelected || selected != 0;
            // A hidden button cannot be caught by a band, so its LED counts as selected, but it
            // does not count towards anySelected.
            if (!child->IsVisible())
                selected = 1;
            if (led >= 0 && led < static_cast<int>(flags.size()))
                flags[static_cast<std::size_t>(led)] = selected;
        }
    }
    // Flags 1, 1, 0 stop here, and so does an LED that no button names, since its flag stays 0.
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
