// The mouse's consumer-control listeners, one per interface kind (cable, receiver), and the
// on-device profile switch they report.
#include "devices/light/LightOps.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/win/Window.h"

namespace {

constexpr UINT kSyncDelayMs = 50;

}  // namespace

CConsumerListener* CZelvaronMouseDevice::Listener(int kind) {
    if (kind == kKindMouse)
        return &cableListener_;
    return kind == kKindMouseReceiver ? &receiverListener_ : nullptr;
}

void CZelvaronMouseDevice::HandleReportCode(int kind, uint16_t code) {
    if (code < 0x401)
        return;
    if (code == 0x401 || code == 0x402) {
        // The record is read again on the UI thread, by the option item's timer.
        ArmSyncTimer(kSyncDelayMs);
        return;
    }
    if (code == 0x403 && kind == kKindMouse) {
        TriggerClickLight(0, 1);
        return;
    }
    OnDeviceProfileSwitched(code);
}

void CZelvaronMouseDevice::OnDeviceProfileSwitched(uint16_t code) {
    if (commandChannel_.IsOpen() == 0)
        return;
    const int high = code >> 8;
    if (high != 0x10 && high != 0x11)
        return;
    light::Store(lightState_.ProfileIndex(), code & 0x0F);
    if (high == 0x11)
        light::Store(profileRecord_.ActiveStage(), (code >> 4) & 0x0F);
    // The page belongs to the UI thread: the refresh runs there.
    if (uiWindow_ != nullptr)
        PostMessage(uiWindow_, kRefreshMessage, 0, 0);
}
