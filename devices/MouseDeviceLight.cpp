// The mouse's light as the device object runs it: the custom effect player and the per-key
// passes, which the mouse runs only when its profile light is applied.
#include "devices/EffectPlayer.h"
#include "devices/LightOps.h"
#include "devices/ZelvaronMouseDevice.h"

void CZelvaronMouseDevice::PlayEffectList() {
    ::PlayEffectList(EffectPlayerFor(LightDeviceKind::Mouse),
                     EffectListRef{effectListLock_, effectList_, effectListPosition_, effectListLength_}, ledColors_,
                     light::Load(lightInfo_.Speed));
}

void CZelvaronMouseDevice::KeyEffectBreathing(int start) {
    perKeyLight_.KeyEffectBreathing(perKeyLights_, ledColors_, start != 0);
}

void CZelvaronMouseDevice::KeyEffectBlink(int start) { perKeyLight_.KeyEffectBlink(perKeyLights_, ledColors_, start != 0); }

void CZelvaronMouseDevice::KeyEffectSpectrum(int start) {
    perKeyLight_.KeyEffectSpectrum(perKeyLights_, ledColors_, start != 0);
}
