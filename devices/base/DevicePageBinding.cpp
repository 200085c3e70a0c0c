// The panels of a device page every device kind binds the same way.
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/LightControlUI.h"
#include "panels/MacroControlUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"

namespace {

// Every device page is built from the same panels, and an option group spans the whole window:
// a group of one page is renamed for that page, or choosing an option on one page would clear the
// choice of the same group on the others (the page filled last won).
void ScopeOptionGroups(CControlUI* page) {
    CDuiString suffix;
    suffix.Format(L"@%p", static_cast<void*>(page));
    page->FindControl(
        [&](CControlUI* control) -> CControlUI* {
            auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option"));
            if (option != nullptr && !option->GetGroup().IsEmpty())
                option->SetGroup(option->GetGroup() + suffix);
            return nullptr;
        },
        UIFIND_ALL | UIFIND_ME_FIRST);
}

}  // namespace

CControlUI* CZelvaronUSBDevice::FindPageControl(const wchar_t* name) {
    return GetManager() != nullptr ? GetManager()->FindSubControlByName(this, name) : nullptr;
}

void CZelvaronUSBDevice::BindProfileAndLightPanels() {
    ScopeOptionGroups(this);
    profilePanel_ = static_cast<CDeviceProfileUI*>(FindPageControl(L"DeviceProfileItem"));
    if (profilePanel_ != nullptr) {
        profilePanel_->SetDeviceKind(kind_);
        profilePanel_->SetPaths(GetUserDataDir(), GetDefaultProfilePath());
        profilePanel_->LoadProfileList();
        profilePanel_->SetOwnerWindow(notifyWindow_);
        profilePanel_->SelectFunctionTab(1);
        SetProfileFileName(profilePanel_->GetSelectedProfileUUID());
    }
    lightPanel_ = static_cast<CLightControlUI*>(FindPageControl(L"LightControlItem"));
    if (lightPanel_ != nullptr) {
        lightPanel_->SetDeviceKind(kind_);
        LoadNameLists();
        LightModeSetup setup;
        setup.names = lightModeNames_;
        setup.visible = lightModeVisible_;
        setup.maxBrightness = 4;
        setup.maxSpeed = 4;
        lightPanel_->SetLightModes(setup);
    }
}

void CZelvaronUSBDevice::BindMacroPanels() {
    macroPanel_ = static_cast<CMacroControlUI*>(FindPageControl(L"MacroControlItem"));
    if (macroPanel_ != nullptr) {
        macroPanel_->SetMacroFolder(GetUserDataDir());
        macroPanel_->SetOwnerWindow(notifyWindow_);
        macroPanel_->LoadMacroList();
    }
    keySetPanel_ = static_cast<CKeySetControlUI*>(FindPageControl(L"KeySetControlItem"));
    if (keySetPanel_ != nullptr) {
        keySetPanel_->BindControls();
        keySetPanel_->SetKeySetMode(kind_);
        keySetPanel_->ShowPanel(false);
        keySetPanel_->SetOwnerWindow(notifyWindow_);
        if (macroPanel_ != nullptr)
            keySetPanel_->SetMacroNames(macroPanel_->GetMacroNames());
    }
}
