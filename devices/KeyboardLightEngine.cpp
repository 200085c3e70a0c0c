// The keyboard light engine's entry points that the device object calls. The mode renderers,
// the light thread and the per-key passes come with the light engine; until then the device
// runs its modes on the keyboard itself and the page preview shows the last frame.
#include "devices/ZelvaronKeyboardDevice.h"

void CZelvaronKeyboardDevice::ResetLightEffects() {
    effectStep_ = 0;
    ledColorIndexes_.fill(0);
    reactiveLevels_.fill(0);
    musicBuffers_[0].fill(0);
    musicBuffers_[3].fill(1);
}

void CZelvaronKeyboardDevice::InitRainbowPhases() {
    uint8_t index = 0;
    for (uint8_t& colour : ledColorIndexes_) {
        index = index >= 160 ? static_cast<uint8_t>(index - 159) : static_cast<uint8_t>(index + 33);
        colour = index;
    }
}

void CZelvaronKeyboardDevice::OnKeyEvent(int, int) {}
void CZelvaronKeyboardDevice::StartRipple(int, int) {}
void CZelvaronKeyboardDevice::InitCentreRipple() {}
void CZelvaronKeyboardDevice::InitPhasedBreathing() {}
void CZelvaronKeyboardDevice::InitBouncingSweep() {}
void CZelvaronKeyboardDevice::InitColumnBreathing() {}
void CZelvaronKeyboardDevice::SetCustomColorGroup(int) {}
void CZelvaronKeyboardDevice::LoadCustomColorGroup() {}
void CZelvaronKeyboardDevice::ReadCustomColors() {}
void CZelvaronKeyboardDevice::KeyEffectBreathing(int) {}
void CZelvaronKeyboardDevice::KeyEffectBlink(int) {}
void CZelvaronKeyboardDevice::KeyEffectSpectrum(int) {}
void CZelvaronKeyboardDevice::StartLightThread() {}
void CZelvaronKeyboardDevice::StopLightThread() {}
