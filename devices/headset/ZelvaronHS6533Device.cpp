/*
 * Connects the headset to its page: on connection it loads the profile, reads the audio devices,
 * fills the panels and only then starts the light thread. ReloadProfile fills audio_,
 * customEqNames_ and eqBands_, and RefreshUI copies them to the controls, so a refresh without a
 * reload shows the values already held. Both panels are optional: BindDeviceControls looks them
 * up, and the code that uses them skips a null one.
 */
#include "devices/headset/ZelvaronHS6533Device.h"

#include "panels/MagicControlUI.h"
#include "panels/Voice6533ControlUI.h"

CZelvaronHS6533Device::CZelvaronHS6533Device() : CHeadsetPadDevice(kKindHeadset, HeadsetPadKind::Headset) {
    profile_.SetDefaultProfilePath(GetDefaultProfilePath());
}

CZelvaronHS6533Device::~CZelvaronHS6533Device() {
    // The threads stop while profile_ and the other members still exist. A light turn that ran
    // after this destructor would no longer reach the overrides of this class.
    StopLightThread();
    StopSyncThread();
}

CControlUI* CZelvaronHS6533Device::CreateControl() { return new CZelvaronHS6533Device(); }

LPCTSTR CZelvaronHS6533Device::GetClass() const { return L"ZelvaronHS6533Device"; }

void CZelvaronHS6533Device::InitDevice() {
    CHeadsetPadDevice::InitDevice();
    InitAudioControl();
}

void CZelvaronHS6533Device::BindDeviceControls() {
    if (!BindLightPage(L"hs6533_device_key_light"))
        return;
    magicPanel_ = static_cast<CMagicControlUI*>(FindPageControl(L"MagicControlItem"));
    voicePanel_ = static_cast<CVoice6533ControlUI*>(FindPageControl(L"Voice6533ControlItem"));
    if (magicPanel_ != nullptr)
        magicPanel_->SetDeviceType(kind_);
    if (voicePanel_ != nullptr)
        voicePanel_->SetDeviceType(kind_);
}

void CZelvaronHS6533Device::OnDeviceConnected() {
    ReloadProfile();
    ReadAudioState();
    RefreshUI();
    StartLightThread();
}

int CZelvaronHS6533Device::ReloadProfile() {
    CHeadsetPadDevice::ReloadProfile();
    audio_ = profile_.GetSystemSetStages();
    customEqNames_ = profile_.GetCustomEqNames();
    // A custom row the profile names but does not hold selects nothing: reading it would make
    // the profile grow rows up to it.
    const int row = audio_.CustomEqSeletIndex;
    // With three names, rows 0 to 2 are kept, while 3 or a negative row becomes -1. This comes
    // before the curve is chosen below, which depends on the index.
    if (row < 0 || row >= static_cast<int>(customEqNames_.size()))
        audio_.CustomEqSeletIndex = -1;
    if (audio_.EqType == CHs6533Profiledata::kCustomEqPreset) {
        // The curve no name was given is read only where a moved band left it.
        const int curve = CustomCurveRow();
        eqBands_ = audio_.CustomEqSeletIndex >= 0 || profile_.HasCustomEqBandValues(curve)
                       ? profile_.GetCustomEqBandValues(curve)
                       : std::vector<int>(CHs6533Profiledata::kEqBandCount, 0);
    } else
        eqBands_ = profile_.GetEqBandValues(audio_.EqType);
    return 1;
}

void CZelvaronHS6533Device::RefreshUI() {
    LoadNameLists();
    ShowLightInfo();
    if (magicPanel_ != nullptr) {
        magicPanel_->SetMagicEnabled(audio_.MagicEnable != 0);
        magicPanel_->SelectMagicType(audio_.MagicType);
    }
    if (voicePanel_ == nullptr)
        return;
    voicePanel_->SetMicInChecked(audio_.MicInSelect != 0);
    voicePanel_->SetMicInValue(audio_.MicInValue);
    voicePanel_->SetMicMonitorChecked(audio_.MicMoniterSelect != 0);
    voicePanel_->SetMicMonitorValue(audio_.MicMoniterValue);
    voicePanel_->SelectEqType(audio_.EqType);
    // The list is emptied first so that a second refresh does not add the names twice. The
    // selection follows the filling because its row must exist by then.
    voicePanel_->RemoveAllCustomEq();
    for (const CDuiString& name : customEqNames_)
        voicePanel_->AddCustomEqName(name);
    voicePanel_->SelectCustomEq(audio_.CustomEqSeletIndex);
    voicePanel_->EnableCustomEq(audio_.EqType == CHs6533Profiledata::kCustomEqPreset);
    ShowEqBands();
}

void CZelvaronHS6533Device::ShowEqBands() {
    if (voicePanel_ == nullptr)
        return;
    for (std::size_t band = 0; band < eqBands_.size(); ++band)
        voicePanel_->SetEqBandValue(static_cast<int>(band), eqBands_[band]);
}
