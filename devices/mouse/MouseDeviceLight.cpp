// The mouse's light as the device object runs it: the light thread, the click light and music
// input handed to the light engine, the custom effect player and the per-key passes, which the
// mouse runs only when its profile light is applied.
#include "devices/light/EffectPlayer.h"
#include "devices/light/LightOps.h"
#include "devices/mouse/ZelvaronMouseDevice.h"

namespace {

// What the engine's dispatch hands back to the mouse.
class MouseHost final : public MouseLightHost {
public:
    explicit MouseHost(CZelvaronMouseDevice& device) : device_(device) {}
    int EffectSpectrum() override { return device_.EffectSpectrum(); }
    int EffectBreathing() override { return device_.EffectBreathing(); }
    int EffectStatic() override { return device_.EffectStatic(); }
    int EffectBlink() override { return device_.EffectBlink(); }
    int EffectBreathingPalette() override { return device_.EffectBreathingPalette(); }
    int EffectBlinkPalette() override { return device_.EffectBlinkPalette(); }
    int EffectOff() override { return device_.EffectOff(); }
    void PlayEffectList() override { device_.PlayEffectList(); }

private:
    CZelvaronMouseDevice& device_;
};

}  // namespace

void CZelvaronMouseDevice::StartLightThread() {
    lightThread_.Start([this] { return LightGate(); }, [this](unsigned& count) { RunLightTurn(count); },
                       CLightThread::Pace::TickCount, [this](unsigned count) { return lightEngine_.IdleTurns(count); });
}

void CZelvaronMouseDevice::StopLightThread() { lightThread_.Stop(); }

void CZelvaronMouseDevice::RunLightTurn(unsigned& count) {
    MouseHost host(*this);
    lightEngine_.RunTurn(count, host);
    OfferPreviewFrame();
}

void CZelvaronMouseDevice::TriggerClickLight(int, int) { lightEngine_.TriggerClickLight(); }
void CZelvaronMouseDevice::ResetLightEffects() { lightEngine_.ResetLightEffects(); }
void CZelvaronMouseDevice::StartRipple(int led, int state) { lightEngine_.StartRipple(led, state); }

void CZelvaronMouseDevice::SetAudioSpectrum(const int32_t* values, int count) {
    lightEngine_.SetAudioSpectrum(values, count);
}

void CZelvaronMouseDevice::PlayEffectList() {
    PlayEffectListAs(LightDeviceKind::Mouse);
}

void CZelvaronMouseDevice::KeyEffectBreathing(int start) {
    perKeyLight_.KeyEffectBreathing(perKeyLights_, ledColors_, start != 0);
}

void CZelvaronMouseDevice::KeyEffectBlink(int start) { perKeyLight_.KeyEffectBlink(perKeyLights_, ledColors_, start != 0); }

void CZelvaronMouseDevice::KeyEffectSpectrum(int start) {
    perKeyLight_.KeyEffectSpectrum(perKeyLights_, ledColors_, start != 0);
}
