// The headset page's audio commands, forwarded to the headset, which stores and saves each one.
#include "devicelink/DeviceIdInfo.h"
#include "devices/headset/ZelvaronHS6533Device.h"
#include "platform/dui/MsgBox.h"
#include "shell/MainWnd.h"

// Each command handler looks up the current device afresh through CurrentHeadset and then makes
// one call on it, so no headset pointer is kept between commands. With no current device, or one
// of another kind, the command ends without a message. The kind is compared before the
// dynamic_cast, so a device must both report the headset kind and be of the headset class to get
// through.
CZelvaronHS6533Device* CMainWnd::CurrentHeadset() const
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr || device->GetDeviceKind() != kKindHeadset)
        return nullptr;
    return dynamic_cast<CZelvaronHS6533Device*>(device);
}

void CMainWnd::OnMagicVoiceEnable()
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->SetMagicVoiceEnabled();
}

void CMainWnd::OnMagicVoiceSelect(int voice)
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->SetMagicVoiceSelection(voice);
}

void CMainWnd::OnHeadsetMicInMute()
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->ToggleMicInMute();
}

// No level is passed, here or for the monitor volume: the headset has to find the value itself.
void CMainWnd::OnHeadsetMicInVolume()
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->SetMicInVolume();
}

void CMainWnd::OnHeadsetMicMonitorMute()
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->ToggleMicMonitorMute();
}

void CMainWnd::OnHeadsetMicMonitorVolume()
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->SetMicMonitorVolume();
}

void CMainWnd::OnHeadsetEqBand(int band)
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->SetEqBand(band);
}

void CMainWnd::OnHeadsetEqPreset(int preset)
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->SelectEqPreset(preset);
}

void CMainWnd::OnHeadsetCustomEqSelect()
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->ApplyEq();
}

// Without a headset nothing is saved and no notice appears. With one, a result of 1 alone passes
// silently.
void CMainWnd::SaveHeadsetCustomEq()
{
    CZelvaronHS6533Device* headset = CurrentHeadset();
    // Every refusal is told, the full list (-1) as well as a name in use (0).
    if (headset != nullptr && headset->SaveCustomEq() != 1)
        ShowMsgBox(m_hWnd, nullptr, L"message_text_5", dpi_, 1, MSGBOX_NOTICE);
}

void CMainWnd::DeleteHeadsetCustomEq()
{
    if (CZelvaronHS6533Device* headset = CurrentHeadset())
        headset->DeleteCustomEq();
}
