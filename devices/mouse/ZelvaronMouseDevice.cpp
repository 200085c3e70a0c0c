/*
 * Connects a mouse to its settings page and its on-screen preview. Binding finds the page's
 * buttons and panels by name and keeps pointers to them, which RefreshUI and SendLightFrame later
 * fill with settings and LED colours. On connection the profile is loaded, the device's record is
 * taken, the controls are refreshed and only then the light thread starts. Refresh requests can
 * also arrive as messages to a window the object owns.
 */
#include "devices/mouse/ZelvaronMouseDevice.h"

#include <cstring>
#include <utility>

#include "panels/DeviceKeyButtonUI.h"
#include "panels/LightControlUI.h"
#include "panels/ShootControlUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/win/Window.h"
#include "profile/TextHelpers.h"

namespace {

// Red, green and blue 255 in the preview packing.
constexpr uint32_t kWhiteLight = 0xFFFFFF;
// These names are lookup keys and must match the page's layout letter for letter, unusual spelling
// included.
constexpr wchar_t kSettingsLayout[] = L"mouse_device_seting_layout";
constexpr wchar_t kSettingsOption[] = L"mouse_device_seting_option_";
constexpr wchar_t kSettingsSide[] = L"mouse_device_seting_side";
constexpr wchar_t kKeySetHint[] = L"keyset_hint_text";

// The static casts to concrete control types rest on this test, which also turns away null.
bool IsClass(CControlUI* control, const wchar_t* name) {
    return control != nullptr && CDuiString(control->GetClass()) == name;
}

}  // namespace

CZelvaronMouseDevice::CZelvaronMouseDevice() {
    kind_ = kKindMouse;
    effectListLength_ = 0;
    ClearReactiveBuffers();
    lightPattern_[0] = 1;
    profile_.SetDefaultProfilePath(GetDefaultProfilePath());
    // Windows delivers a window's messages on the thread that created it, so a refresh posted from
    // another thread runs here. The handler captures this, which is why the destructor destroys
    // the window.
    uiWindow_ = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == kRefreshMessage)
            RefreshUI();
        return 0;
    });
}

CZelvaronMouseDevice::~CZelvaronMouseDevice() {
    secondLedRow_.clear();
    // The threads stop while the members and the window still exist, so a thread in its last turn
    // does not reach destroyed ones.
    StopLightThread();
    StopInputThread(kKindMouse);
    StopInputThread(kKindMouseReceiver);
    if (uiWindow_ != nullptr)
        DestroyWindow(uiWindow_);
}

CControlUI* CZelvaronMouseDevice::CreateControl() { return new CZelvaronMouseDevice(); }

// Prefix "light_" with index 3 looks up "light_3".
CControlUI* CZelvaronMouseDevice::FindIndexed(const wchar_t* prefix, int index) {
    CDuiString name;
    name.Format(L"%s%d", prefix, index);
    return FindPageControl(name);
}

void CZelvaronMouseDevice::InitDevice() {
    // Without a manager only the registration is skipped; the controls are still bound.
    if (GetManager() != nullptr)
        GetManager()->AddNotifier(this);
    BindDeviceControls();
}

// Binds the panel's direct children by the number at the end of their name: "key_3" is key 3,
// "light_3" is LED 3 and "light_0_3" belongs to the second LED row. The user data may name an LED
// as well, so one button can serve as both a key and a light.
void CZelvaronMouseDevice::BindSelectPanel(CControlUI* panel) {
    previewChanged_ = true;
    auto* items = static_cast<IContainerUI*>(panel->GetInterface(L"IContainer"));
    if (items == nullptr)
        return;
    for (int i = 0; i < items->GetCount(); ++i) {
        CControlUI* child = items->GetItemAt(i);
        if (!IsClass(child, L"DeviceKeyButton"))
            continue;
        auto* button = static_cast<CDeviceKeyButtonUI*>(child);
        CDuiString prefix;
        int n = 0;
        if (SplitNameIndex(button->GetName(), prefix, n) && n >= 0) {
            if (prefix.CompareNoCase(L"key_") == 0 && n < keyCount_) {
                keyButtons_[n] = button;
            } else if (prefix.CompareNoCase(L"light_") == 0 && n < ledCount_) {
                ledButtons_[n] = button;
                // The button shows white at 255 until a frame brings the LED's own colour.
                button->SetLight(kWhiteLight, 255, true);
            } else if (prefix.CompareNoCase(L"light_0_") == 0) {
                // SendLightFrame takes the slot as the LED index, so the buttons should come in
                // ascending order from 0: a number past the end lands in the next free slot,
                // whatever its value.
                if (static_cast<std::size_t>(n) < secondLedRow_.size())
                    secondLedRow_[n] = button;
                else
                    secondLedRow_.push_back(button);
                button->SetLight(kWhiteLight, 255, true);
                // Makes the next frame in view repaint the row once.
                secondLedRowChanged_ = true;
                if (secondLedRowContainer_ == nullptr)
                    secondLedRowContainer_ = panel;
            }
        }
        // The split overwrites prefix and n, so both are checked afresh. It runs after the name,
        // so a user data match replaces an earlier binding of the same LED.
        if (SplitNameIndex(button->GetUserData(), prefix, n) && prefix.CompareNoCase(L"light_") == 0 && n >= 0 &&
            n < ledCount_) {
            ledButtons_[n] = button;
            button->SetLight(kWhiteLight, 255, true);
        }
        if (button->GetToolTip() == L"logo")
            logoButton_ = button;
    }
    // The first panel bound stays the key layout's container.
    if (keyLayoutContainer_ == nullptr)
        keyLayoutContainer_ = panel;
}

// Needs a panel description, the settings layout and at least one select panel in it; if one is
// absent the remaining panels are left unbound.
void CZelvaronMouseDevice::BindDeviceControls() {
    if (panelXml_.IsEmpty()) {
        ClearKeyLayout();
        return;
    }
    auto* settings = static_cast<IContainerUI*>(
        FindPageControl(kSettingsLayout) != nullptr ? FindPageControl(kSettingsLayout)->GetInterface(L"IContainer")
                                                    : nullptr);
    if (settings == nullptr)
        return;
    bool anyPanel = false;
    for (int i = 0; i < settings->GetCount(); ++i) {
        CControlUI* child = settings->GetItemAt(i);
        if (!IsClass(child, L"SelectPanel"))
            continue;
        anyPanel = true;
        BindSelectPanel(child);
    }
    if (!anyPanel)
        return;

    BindProfileAndLightPanels();
    BindMacroPanels();
    shootPanel_ = static_cast<CShootControlUI*>(FindPageControl(L"ShootControlItem"));
    if (shootPanel_ != nullptr) {
        // The folders are set first, so initialisation and the first selection already run with
        // them.
        shootPanel_->SetShootDataDir(GetUserDataDir());
        shootPanel_->SetDefaultShootDataDir(GetDefaultDataDir());
        shootPanel_->InitShootControls();
        shootPanel_->SelectGun(0);
        shootPanel_->SelectBullet(0);
    }
    SelectSettingsTab(0);
}

// The order matters: the profile is loaded before the device's record is taken, so the record has
// the last word, and the light thread starts only when the state is complete.
void CZelvaronMouseDevice::OnDeviceConnected() {
    ReadDeviceTables();
    ReloadProfile();
    TakeDeviceRecord();
    RefreshUI();
    StartLightThread();
}

void CZelvaronMouseDevice::OnSyncRequest() {
    TakeDeviceRecord();
    RefreshUI();
}

void CZelvaronMouseDevice::TakeDeviceRecord() {
    // Only a record the device did not take stands for changes its own record would undo.
    const bool recordPending = IsWritePending(kPendingRecord);
    // Waiting changes go out before anything is read back. Whether the record was among them is
    // noted above, because writing may change that state.
    if (HasPendingWrites())
        WritePendingChanges();
    if (recordPending)
        return;
    int profileIndex = 0;
    ReadDeviceRecord(profileIndex);
}

void CZelvaronMouseDevice::RefreshUI() {
    LoadNameLists();
    RefreshKeyTooltips();
    if (lightPanel_ != nullptr) {
        uint32_t words[4] = {};
        // The records are handed over as plain words, so LightInfoRecord must fit in 16 bytes and
        // the audio record below in 12.
        std::memcpy(words, &lightInfo_, sizeof(lightInfo_));
        lightPanel_->SetLightInfo(words[0], words[1], words[2], words[3]);
        uint32_t audio[3] = {};
        std::memcpy(audio, &audioLightInfo_, sizeof(audioLightInfo_));
        lightPanel_->SetAudioLightInfo(audio[0], audio[1], audio[2]);
    }
    // Bounded by both the profile's stage count and the list's length, so a shorter list is not
    // overrun.
    for (int i = 0; i < MouseProfileRecord::kStageCount && static_cast<std::size_t>(i) < dpiStages_.size(); ++i) {
        const DpiStageRecord& stage = dpiStages_[static_cast<std::size_t>(i)];
        SetDpiStageEnabled(i, stage.StageActive);
        SetDpiStageValue(i, stage.StageDPIX);
        // Opaque alpha, then red, green and blue: 0x12, 0x34 and 0x56 give 0xFF123456.
        SetDpiColor(i, 0xFF000000u | static_cast<DWORD>(stage.StageColorR) << 16 |
                           static_cast<DWORD>(stage.StageColorG) << 8 | stage.StageColorB);
    }
    SelectPollingRateOption(systemStages_.ReportRate);
    ShowSystemStages();
}

void CZelvaronMouseDevice::ShowFunctionPanel(int type) {
    CZelvaronUSBDevice::ShowFunctionPanel(type);
    // Looked up once and kept; while the page has no such label, each call tries again.
    if (hintLabel_ == nullptr)
        hintLabel_ = FindPageControl(L"device_tishi_info");
    if (hintLabel_ != nullptr)
        hintLabel_->SetVisible(false);
}

// Keeps the picture, the side rows, the key hint and the option buttons on the same page. The last
// three are optional, and one that is absent is passed over.
void CZelvaronMouseDevice::SelectSettingsTab(int page) {
    auto* layout = static_cast<CTabLayoutUI*>(FindPageControl(kSettingsLayout));
    if (layout == nullptr)
        return;
    // With two pages, both -1 and 2 select page 0.
    if (page < 0 || page >= layout->GetCount())
        page = 0;
    layout->SelectItem(page);
    // Beside the picture, the rows of what it shows: the buttons' or the lights'.
    if (auto* side = dynamic_cast<CTabLayoutUI*>(FindPageControl(kSettingsSide)))
        side->SelectItem(page);
    // The key panel's hint fits the picture chosen: that picture names it in its user data.
    CControlUI* picture = layout->GetItemAt(page);
    CControlUI* hint = FindPageControl(kKeySetHint);
    if (picture != nullptr && hint != nullptr && !picture->GetUserData().IsEmpty())
        hint->SetText(picture->GetUserData());
    auto* options = static_cast<IContainerUI*>(
        FindPageControl(L"mouse_option_layout") != nullptr
            ? FindPageControl(L"mouse_option_layout")->GetInterface(L"IContainer")
            : nullptr);
    if (options == nullptr)
        return;
    // For page 1 the option whose name ends in "option_1" is selected and the other options are
    // cleared.
    CDuiString wanted;
    wanted.Format(L"%s%d", kSettingsOption, page);
    for (int i = 0; i < options->GetCount(); ++i) {
        CControlUI* child = options->GetItemAt(i);
        if (IsClass(child, L"OptionUI"))
            static_cast<COptionUI*>(child)->Selected(child->GetName().CompareNoCase(wanted) == 0, false);
    }
}

// The result tells whether the button's shown light changed, which SendLightFrame uses to remember
// repaints.
bool CZelvaronMouseDevice::ShowLedOn(CDeviceKeyButtonUI* button, int led) {
    return ShowLedOnButton(button, LoadLed(static_cast<std::size_t>(led)), true);
}

void CZelvaronMouseDevice::SendLightFrame() {
    // In view, a changed LED repaints itself alone; what changed out of view is painted with its
    // row once the row is in view again.
    const bool inView = IsPreviewInView();
    // The slot number is also the LED index, so the loop ends at the shorter of the two lists.
    for (std::size_t n = 0; n < secondLedRow_.size() && n < ledColors_.size(); ++n) {
        CDeviceKeyButtonUI* button = secondLedRow_[n];
        // ShowLedOn stands before the view test so that the buttons take their colours even out of
        // view; only the repaint is put off.
        if (button != nullptr && button->IsVisible() && ShowLedOn(button, static_cast<int>(n)) && !inView)
            secondLedRowChanged_ = true;
    }
    // The flag is cleared only when inView holds, so a change made out of view waits for one
    // repaint of the whole row.
    if (secondLedRowContainer_ != nullptr && inView && std::exchange(secondLedRowChanged_, false))
        secondLedRowContainer_->Invalidate();
    // A negative index means no logo LED, and an index past the colours is skipped too.
    if (logoButton_ != nullptr && logoButton_->IsVisible() && logoLedIndex_ >= 0 &&
        static_cast<std::size_t>(logoLedIndex_) < ledColors_.size())
        ShowLedOn(logoButton_, logoLedIndex_);
    // The base class handles the frame after the preview has been updated.
    CZelvaronUSBDevice::SendLightFrame();
}
