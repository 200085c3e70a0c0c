// The keyboard's consumer-control listeners: one thread per interface kind (cable, receiver)
// reads the report codes the keyboard sends and hands the work to the UI thread.
#include "devices/light/LightOps.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "platform/win/Window.h"

namespace {

constexpr UINT kSyncDelayMs = 50;

}  // namespace

CConsumerListener* CZelvaronKeyboardDevice::Listener(int kind) {
    if (kind == kKindKeyboard)
        return &cableListener_;
    return kind == kKindKeyboardReceiver ? &receiverListener_ : nullptr;
}

void CZelvaronKeyboardDevice::HandleReportCode(uint16_t code) {
    if (code == 0x401 || code == 0x402) {
        if (code == 0x402)
            profileResetPending_.store(true);
        ArmSyncTimer(kSyncDelayMs);
    } else if (code >= 0x500 && code <= 0x5FF) {
        OnKeyEvent(code - 0x500, 1);
    } else if (code >= 0x600 && code <= 0x6FF) {
        OnKeyEvent(code - 0x600, 2);
    } else if (code > 0x402) {
        OnDeviceProfileSwitched(code);
    }
}

void CZelvaronKeyboardDevice::OnDeviceProfileSwitched(uint16_t code) {
    if (commandChannel_.IsOpen() == 0)
        return;
    const int high = code >> 8;
    if (high != 0x10 && high != 0x11)
        return;
    // Written on the listener thread while the UI thread reads them.
    light::Store(lightState_.ProfileIndex(), code & 0x0F);
    if (high == 0x11)
        light::Store(profileRecord_.bytes[17], (code >> 4) & 0x0F);
    // The page belongs to the UI thread: the refresh runs there.
    if (uiWindow_ != nullptr)
        PostMessage(uiWindow_, kRefreshMessage, 0, 0);
}
