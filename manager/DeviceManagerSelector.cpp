/*
 * Keeps the selector's row of device options, the tab pages, the arrows and the no-device overlay
 * in step as devices go or get picked. Removing an option or stepping to a neighbour runs through
 * ShowDeviceOption, which switches pages, recounts the shown options and refreshes what depends on
 * that count. A capture is tracked in capturingDevice_ and selectionEnabled_, and has to end
 * before its option is hidden, because the current device is looked up first among shown, selected
 * options. Further methods pass lighting, preview and power settings to the devices in the
 * manager's lists.
 */
#include <algorithm>

#include "devicelink/WindowMessages.h"
#include "manager/DeviceManager.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

bool CDeviceManager::AnyOptionShown() const
{
    int index = 0;
    int count = 0;
    return GetFirstConnectedOption(index, count);
}

// Fails only when the option names no power layout or the name finds no tab layout. A negative
// index counts as success: there is no page to show, so the whole layout is hidden.
bool CDeviceManager::ShowPowerPage(CDeviceOptionUI& option)
{
    if (option.GetPowerTabLayoutName().IsEmpty())
        return false;
    auto* power = dynamic_cast<CTabLayoutUI*>(Find(option.GetPowerTabLayoutName().GetData()));
    if (power == nullptr)
        return false;
    if (option.GetPowerTabIndex() < 0) {
        power->SetVisible(false);
        return true;
    }
    power->SetVisible(true);
    power->SelectItem(option.GetPowerTabIndex());
    return true;
}

// Marks the option selected only after both its device page and its power page were switched. An
// index without an option skips that part but still refreshes the overlay, the multi-device flag
// and the arrows.
void CDeviceManager::ShowDeviceOption(int index, bool visible, bool select)
{
    if (CDeviceOptionUI* option = OptionAt(index); option != nullptr) {
        option->SetVisible(visible);
        if (select) {
            LPCTSTR tabName = option->GetTabLayoutName();
            const int page = option->GetTabIndex();
            if (tabName == nullptr || *tabName == 0 || page < 0)
                return;
            auto* tab = dynamic_cast<CTabLayoutUI*>(Find(tabName));
            if (tab == nullptr)
                return;
            tab->SelectItem(page);
            if (!ShowPowerPage(*option))
                return;
        }
        option->SetSelected(select);
    }
    // Counted afresh after the visibility change above, so the option just shown or hidden is
    // already taken into account.
    CContainerUI* selector = Selector();
    int shown = 0;
    int synchro = 0;
    for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i) {
        CDeviceOptionUI* option = OptionAt(i);
        if (option != nullptr && option->IsShown()) {
            ++shown;
            synchro += option->IsSynchroSelected() ? 1 : 0;
        }
    }
    if (CControlUI* overlay = Find(L"No_device_Link"); overlay != nullptr)
        overlay->SetVisible(shown == 0);
    if (shown == 0) {
        for (LPCTSTR name : {L"device_power_switch", L"device_switch"})
            if (auto* tab = dynamic_cast<CTabLayoutUI*>(Find(name)); tab != nullptr)
                tab->SelectItem(0);
    }
    SetMultiDeviceFlag(shown >= 2);
    UpdateSelectorArrows();
    // Synchronising needs two partners: with one or none left among the shown options, the mark is
    // taken off every option, hidden ones included.
    if (synchro < 2) {
        for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i)
            if (CDeviceOptionUI* option = OptionAt(i); option != nullptr)
                option->SetSynchroSelected(false);
    }
}

void CDeviceManager::RemoveDeviceOption(int index)
{
    CDeviceOptionUI* option = OptionAt(index);
    if (option == nullptr)
        return;
    // Stays -1 unless the removed option was the shown and selected one; otherwise the present
    // selection is left alone.
    int next = -1;
    if (option->IsShown() && option->IsSelected()) {
        // Runs while the option is still shown and selected: EnableDeviceSelection finds the
        // profile panel to re-enable through GetCurrentDevice, which would pick another device
        // once the option is hidden.
        ClosePopups();
        EndCaptureOf(option->GetDevice());
        CContainerUI* selector = Selector();
        // Takes the lowest other shown index, not the nearest: with 0, 1 and 3 shown, removing 3
        // selects 0 and removing 0 selects 1.
        for (int i = 0; i < selector->GetCount() && next < 0; ++i) {
            const CDeviceOptionUI* other = OptionAt(i);
            if (i != index && other != nullptr && other->IsShown())
                next = i;
        }
    }
    ShowDeviceOption(index, false, false);
    if (next >= 0)
        ShowDeviceOption(next, true, true);
}

// Goes ahead if this device holds the capture or if selection is enabled anyway. It backs out when
// selection is locked by a different device, whose capture must not be cut short.
void CDeviceManager::EndCaptureOf(CZelvaronUSBDevice* device)
{
    const bool capturing = capturingDevice_ != nullptr && capturingDevice_ == device;
    if (!capturing && !IsDeviceSelectionEnabled())
        return;
    SendHookControl(0);
    StopMacroRecord();
    EnableDeviceSelection(true, true);
}

// Remembers the last visible option before the selected one, so hidden entries are stepped over.
// There is no wrap-around: on the first visible option nothing happens.
void CDeviceManager::SelectPrevDevice()
{
    CContainerUI* selector = Selector();
    int previous = -1;
    for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i) {
        CDeviceOptionUI* option = OptionAt(i);
        if (option == nullptr)
            continue;
        if (option->IsSelected()) {
            if (previous >= 0)
                ShowDeviceOption(previous, true, true);
            return;
        }
        if (option->IsVisible())
            previous = i;
    }
}

void CDeviceManager::SelectNextDevice()
{
    CContainerUI* selector = Selector();
    bool passed = false;
    for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i) {
        CDeviceOptionUI* option = OptionAt(i);
        if (option == nullptr)
            continue;
        if (passed && option->IsVisible()) {
            ShowDeviceOption(i, true, true);
            return;
        }
        // Set after the test above, so the selected option can never be chosen as its own
        // successor.
        passed = passed || option->IsSelected();
    }
}

// Copies the first selected option's index, type and subtype into the manager's fields. The
// keyboard and mouse positions change only if the device is in that list; otherwise the earlier
// position is kept.
void CDeviceManager::UpdateCurrentSelection()
{
    CContainerUI* selector = Selector();
    for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i) {
        CDeviceOptionUI* option = OptionAt(i);
        if (option == nullptr || !option->IsSelected())
            continue;
        selectedOption_ = i;
        CZelvaronUSBDevice* device = option->GetDevice();
        if (device != nullptr)
            device->LightUseChanged();
        if (auto it = std::find(keyboards_.begin(), keyboards_.end(), device); it != keyboards_.end())
            selectedKeyboard_ = static_cast<int>(it - keyboards_.begin());
        if (auto it = std::find(mice_.begin(), mice_.end(), device); it != mice_.end())
            selectedMouse_ = static_cast<int>(it - mice_.begin());
        selectedKind_ = option->GetDeviceType();
        selectedSubKind_ = option->GetDeviceSubType();
        ShowPowerPage(*option);
        UpdateSelectorArrows();
        return;
    }
}

void CDeviceManager::UpdateSelectorArrows()
{
    CContainerUI* selector = Selector();
    if (selector == nullptr)
        return;
    // The selector is as wide as its shown entries, so that the arrows sit beside them.
    int width = 0;
    int shown = 0;
    int selected = -1;
    for (int i = 0; i < selector->GetCount(); ++i) {
        CDeviceOptionUI* option = OptionAt(i);
        if (option == nullptr || !option->IsVisible())
            continue;
        // A position among the visible entries, not a selector index. With entry 0 hidden and 1
        // and 2 visible, selecting entry 1 gives 0, so the previous arrow is off and the next one
        // is on (0 < 1).
        if (option->IsSelected())
            selected = shown;
        width += option->GetFixedWidth();
        ++shown;
    }
    // Padding lies only between entries: three of width 100 with padding 10 make 300 + 20 = 320.
    if (shown > 1)
        width += selector->GetChildPadding() * (shown - 1);
    // Widths read scaled; a fixed width is given at 100 %.
    if (CPaintManagerUI* manager = selector->GetManager(); manager != nullptr && manager->GetDPIObj() != nullptr)
        width = manager->GetDPIObj()->ScaleBack(width);
    // Keeps the width at 1 or more even when no entry is visible.
    selector->SetFixedWidth(std::max(width, 1));
    if (CControlUI* previous = Find(L"device_select_prev"))
        previous->SetEnabled(selected > 0);
    if (CControlUI* next = Find(L"device_select_next"))
        next->SetEnabled(selected >= 0 && selected < shown - 1);
}

// Writes count in every case, but index only on success, so a caller's index survives a false
// result.
bool CDeviceManager::GetFirstConnectedOption(int& index, int& count) const
{
    CContainerUI* selector = Selector();
    int first = -1;
    count = 0;
    for (int i = 0; selector != nullptr && i < selector->GetCount(); ++i) {
        const CDeviceOptionUI* option = OptionAt(i);
        if (option == nullptr || !option->IsShown())
            continue;
        if (first < 0)
            first = i;
        ++count;
    }
    if (first < 0)
        return false;
    index = first;
    return true;
}

// Without a shown and selected option it falls back to the last entry, shown or not, so a result
// does not prove that a device is selected. It can also be null.
CZelvaronUSBDevice* CDeviceManager::GetCurrentDevice() const
{
    CContainerUI* selector = Selector();
    if (selector == nullptr || selector->GetCount() == 0)
        return nullptr;
    for (int i = 0; i < selector->GetCount(); ++i) {
        CDeviceOptionUI* option = OptionAt(i);
        if (option != nullptr && option->IsShown() && option->IsSelected())
            return option->GetDevice();
    }
    const CDeviceOptionUI* last = OptionAt(selector->GetCount() - 1);
    return last != nullptr ? last->GetDevice() : nullptr;
}

// The lists are searched in this order and the first match wins.
CZelvaronUSBDevice* CDeviceManager::FindDevice(const DeviceIdInfo& identity) const
{
    for (const auto* list : {&keyboards_, &mice_, &mousePads_, &headsets_})
        if (CZelvaronUSBDevice* device = FindByIdentity(*list, identity))
            return device;
    return nullptr;
}

// Headsets are left out here, as they are in SetWindowActive.
void CDeviceManager::SetLightControl(bool on)
{
    for (const auto* list : {&mice_, &mousePads_, &keyboards_})
        for (CZelvaronUSBDevice* device : *list)
            device->EnableHostLighting(on ? 1 : 0);
}

void CDeviceManager::SetWindowActive(bool on)
{
    for (const auto* list : {&mice_, &mousePads_, &keyboards_})
        for (CZelvaronUSBDevice* device : *list)
            device->EnablePreview(on ? 1 : 0);
}

void CDeviceManager::FollowWindowView()
{
    for (const auto* list : {&keyboards_, &mice_, &mousePads_, &headsets_})
        for (CZelvaronUSBDevice* device : *list)
            device->LightUseChanged();
}

// A device without a light panel is skipped entirely, so its light sync is not reset either. For
// the rest, turning the flag off also ends light sync, which has no partner with fewer than two
// shown options.
void CDeviceManager::SetMultiDeviceFlag(bool on)
{
    for (const auto* list : {&keyboards_, &mice_, &mousePads_, &headsets_}) {
        for (CZelvaronUSBDevice* device : *list) {
            CLightControlUI* panel = device->GetLightPanel();
            if (panel == nullptr)
                continue;
            panel->SetSameModeAvailable(on);
            if (!on)
                device->CommandChannel().SetLightSync(0);
        }
    }
}

void CDeviceManager::ShowAndRaise()
{
    CControlUI* overlay = Find(L"No_device_Link");
    if (overlay != nullptr) {
        if (AnyOptionShown()) {
            overlay->SetVisible(false);
            for (CZelvaronUSBDevice* keyboard : keyboards_) {
                if (keyboard->CommandChannel().IsOpen() == 0)
                    continue;
                // The block as the keyboard last read it: any program can activate the window, and
                // a read here would hold it for as long as a silent keyboard lets a request wait.
                if (keyboard->GetInfoBlock().LinkState() > 1)
                    overlay->SetVisible(true);
                // Only the first keyboard with an open channel decides about the overlay; later
                // ones are not asked.
                break;
            }
        } else {
            overlay->SetVisible(true);
        }
    }
    // A cleared power state lets the next power query report again.
    for (const auto* list : {&mice_, &keyboards_})
        for (CZelvaronUSBDevice* device : *list)
            device->SetPowerState(0);
    if (HWND window = GetDeviceNotifyWindow(); window != nullptr)
        SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
}

void CDeviceManager::ClosePopups() { CloseSettingsWindow(); }

// Locks or unlocks the current device's profile panel and, if asked, the selector itself. The flag
// is stored whether or not those controls exist.
void CDeviceManager::EnableDeviceSelection(bool alsoSelector, bool enable)
{
    if (alsoSelector)
        if (CControlUI* selector = Find(L"device_select_layout"); selector != nullptr)
            selector->SetEnabled(enable);
    CZelvaronUSBDevice* current = GetCurrentDevice();
    if (current != nullptr && current->GetProfilePanel() != nullptr)
        current->GetProfilePanel()->SetEnabled(enable);
    StoreSelectionFlag(enable);
}

// Locking records the current device as the capturing one, which EndCaptureOf later compares
// against; unlocking forgets it.
void CDeviceManager::StoreSelectionFlag(bool enable)
{
    capturingDevice_ = enable ? nullptr : GetCurrentDevice();
    selectionEnabled_ = enable;
}

// SendMessage returns only after the window has handled the message, so in EndCaptureOf the hook
// request is dealt with before the macro recording is stopped.
void CDeviceManager::SendHookControl(WPARAM action)
{
    SendMessage(GetDeviceNotifyWindow(), WM_HOOK_CONTROL, action, 0);
}
