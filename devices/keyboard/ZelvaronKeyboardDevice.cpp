/*
 * Ties the keyboard's page, its profile and its background threads to one connection. A connect
 * reads the device tables, reloads the profile, exchanges the device record, refreshes the page
 * and then starts the light thread. A sync repeats the record exchange and the refresh, after a
 * profile reset if one is pending. RefreshUI copies the current light and system settings into the
 * controls, so it follows the steps that can change them.
 */
#include "devices/keyboard/ZelvaronKeyboardDevice.h"

#include <cstring>

#include "devicelink/WindowMessages.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "panels/MpDevicePowerUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/win/Window.h"

namespace {

constexpr int kFnKeyButton = 110;

}  // namespace

CZelvaronKeyboardDevice::CZelvaronKeyboardDevice() {
    kind_ = kKindKeyboard;
    effectListLength_ = 0;
    // A posted kRefreshMessage runs RefreshUI on the thread that owns this window, which keeps
    // control updates off the listener threads.
    uiWindow_ = CreateMessageWindow([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == kRefreshMessage)
            RefreshUI();
        return 0;
    });
}

CZelvaronKeyboardDevice::~CZelvaronKeyboardDevice() {
    // The threads are stopped before the window is destroyed, because the listeners post to
    // uiWindow_ while they run.
    StopLightThread();
    StopInputThread(kKindKeyboard);
    StopInputThread(kKindKeyboardReceiver);
    if (uiWindow_ != nullptr)
        DestroyWindow(uiWindow_);
}

CControlUI* CZelvaronKeyboardDevice::CreateControl() { return new CZelvaronKeyboardDevice(); }

LPCTSTR CZelvaronKeyboardDevice::GetClass() const { return L"ZelvaronKeyboardDevice"; }

void CZelvaronKeyboardDevice::InitDevice() {
    if (GetManager() != nullptr)
        GetManager()->AddNotifier(this);
    BindDeviceControls();
}

void CZelvaronKeyboardDevice::BindDeviceControls() {
    // An empty panel XML clears the key layout, while a page without the key control returns below
    // and leaves the layout as it was.
    if (panelXml_.IsEmpty()) {
        ClearKeyLayout();
        return;
    }
    CControlUI* keys = FindPageControl(L"keyboard_device_key_light");
    if (keys == nullptr)
        return;
    BindKeyButtons(keys, true);
    // A container that is already set is kept; the page's own key control is the fallback.
    if (keyLayoutContainer_ == nullptr)
        keyLayoutContainer_ = keys;
    ShowDeviceKeys();

    BindProfileAndLightPanels();
    BindMacroPanels();
}

void CZelvaronKeyboardDevice::OnDeviceConnected() {
    ReadDeviceTables();
    ReloadProfile();
    TakeDeviceRecord();
    RefreshUI();
    StartLightThread();
    // Write the link byte back only over a block read in this connection: a block left from
    // an earlier connection, or zeros, must never overwrite the device's.
    if (infoBlockRead_ && infoBlock_.LinkState() == 0) {
        // A 0 from a fresh read becomes 1 in the local copy too, so the window below is told 1.
        infoBlock_.SetLinkState(1);
        commandChannel_.WriteInfoBlock(infoBlock_.bytes.data());
    }
    if (notifyWindow_ != nullptr)
        SendMessage(notifyWindow_, WM_REFRESH_LINK_STATE, infoBlock_.LinkState(), 0);
}

void CZelvaronKeyboardDevice::OnSyncRequest() {
    if (profileResetPending_.load()) {
        if (profilePanel_ != nullptr)
            profilePanel_->ResetProfile();
        ReloadProfile();
        ResetKeyHighlights();
        profileResetPending_.store(false);
    }
    TakeDeviceRecord();
    RefreshUI();
}

void CZelvaronKeyboardDevice::TakeDeviceRecord() {
    // Only a record the device did not take stands for changes its own record would undo.
    const bool recordPending = IsWritePending(kPendingRecord);
    // recordPending is sampled before this write, so the check below rests on what was outstanding
    // on entry, even if the write clears the mark.
    if (HasPendingWrites())
        WritePendingChanges();
    if (recordPending)
        return;
    int profileIndex = 0;
    int unused = 0;
    ReadDeviceRecord(profileIndex, unused);
}

bool CZelvaronKeyboardDevice::IsLinkOnline() { return IsReceiverLinkUp(); }

void CZelvaronKeyboardDevice::RefreshUI() {
    LoadNameLists();
    ShowDeviceKeys();
    RefreshKeyTooltips();
    if (lightPanel_ != nullptr) {
        // The words start at zero so that bytes the record does not fill reach the panel as 0.
        uint32_t words[4] = {};
        std::memcpy(words, &lightInfo_, sizeof(lightInfo_));
        lightPanel_->SetLightInfo(words[0], words[1], words[2], words[3]);
        uint32_t audio[3] = {};
        std::memcpy(audio, &audioLightInfo_, sizeof(audioLightInfo_));
        lightPanel_->SetAudioLightInfo(audio[0], audio[1], audio[2]);
    }
    SetCustomColorGroup(lightInfo_.CustomGroup);
    SetWinLockOption(systemStages_.WinFlag != 0);
    SetWFlagOption(systemStages_.WFlag != 0);
    Set6KeyFlagOption(systemStages_.Key6Flag != 0);
    SetRepeatRate(systemStages_.Repeat);
    SelectRepeatDelayOption(systemStages_.RepeatDelay);
    ClearRepeatInput();
    SetRepeatInputTip();
    SelectPollingRateOption(systemStages_.PollingRate);
}

void CZelvaronKeyboardDevice::ShowFunctionPanel(int type) {
    CZelvaronUSBDevice::ShowFunctionPanel(type);
    CDeviceKeyButtonUI* fnKey = GetKeyButton(kFnKeyButton);
    // Types other than 1 and 2 do not touch the button here.
    if (type == 1) {
        if (fnKey != nullptr)
            fnKey->SetEnabled(true);
        HighlightChangedKeys();
    } else if (type == 2 && fnKey != nullptr) {
        fnKey->SetEnabled(false);
    }
}
