/*
 * Runs the mouse pad with the light handling of its base class and adds a read of the information
 * block. On connection the block is read first, then the profile is loaded and shown, and the
 * light thread starts last.
 */
#include "devices/headset/ZelvaronMousePadDevice.h"

CZelvaronMousePadDevice::CZelvaronMousePadDevice() : CHeadsetPadDevice(kKindMousePad, HeadsetPadKind::MousePad) {
    profile_.SetDefaultProfilePath(GetDefaultProfilePath());
}

CZelvaronMousePadDevice::~CZelvaronMousePadDevice() {
    StopLightThread();
    StopSyncThread();
}

CControlUI* CZelvaronMousePadDevice::CreateControl() { return new CZelvaronMousePadDevice(); }

LPCTSTR CZelvaronMousePadDevice::GetClass() const { return L"ZelvaronMousePadDevice"; }

void CZelvaronMousePadDevice::BindDeviceControls() { BindLightPage(L"mousepad_device_key_light"); }

void CZelvaronMousePadDevice::OnDeviceConnected() {
    ReadDeviceInfo();
    ReloadProfile();
    RefreshUI();
    StartLightThread();
}

void CZelvaronMousePadDevice::ReadDeviceInfo(int) {
    // With a closed channel infoBlock_ keeps what it held, so a caller cannot tell from this
    // method whether the block is fresh.
    if (commandChannel_.IsOpen() == 0)
        return;
    commandChannel_.CmdBegin();
    commandChannel_.ReadInfoBlock(infoBlock_.bytes.data());
    commandChannel_.CmdEnd();
}

int CZelvaronMousePadDevice::ReadLightState(int& profileIndex, int) {
    profileIndex = ReadLightRecord();
    return 1;
}

void CZelvaronMousePadDevice::RefreshUI() {
    LoadNameLists();
    ShowLightInfo();
}
