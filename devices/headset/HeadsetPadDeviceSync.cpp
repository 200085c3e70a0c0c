// The sync listener of the headset and the mouse pad.
#include "devices/headset/HeadsetPadDevice.h"

void CHeadsetPadDevice::OpenSyncChannel(const CDuiString& path) {
    if (syncListener_.IsOpen())
        return;
    syncListener_.Open(path);
}

void CHeadsetPadDevice::OnSyncCode(uint16_t code) {
    if (code != kSettingsChanged)
        return;
    // The page belongs to the UI thread: the toolkit arms the timer there.
    ArmSyncTimer(kSyncDelayMs);
}
