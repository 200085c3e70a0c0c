// The sync listener of the headset and the mouse pad.
#include "devices/HeadsetPadDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/PaintManagerUI.h"

void CHeadsetPadDevice::OpenSyncChannel(const CDuiString& path) {
    if (syncListener_.IsOpen())
        return;
    syncListener_.Open(path);
}

void CHeadsetPadDevice::OnSyncCode(uint16_t code) {
    if (code != kSettingsChanged)
        return;
    // The page belongs to the UI thread: the toolkit arms the timer there.
    CDeviceOptionUI* item = GetOptionItem();
    if (item != nullptr && item->GetManager() != nullptr)
        item->GetManager()->SetTimer(item, kSyncTimer, kSyncDelayMs);
}
