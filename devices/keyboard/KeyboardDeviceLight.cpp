// The keyboard's light engine as the device object runs it: the light thread, the key events,
// the custom effect player, the per-key passes and the custom colour groups.
#include <algorithm>

#include "devices/light/EffectPlayer.h"
#include "devices/light/LightOps.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/LightControlUI.h"

namespace {

constexpr int kCustomColorMode = 20;
constexpr int kBankSize = 512;
constexpr int kMaxColorGroup = 255;

// What the engine's dispatch hands back to the keyboard.
class KeyboardHost final : public KeyboardLightHost {
public:
    // The host is made on the stack for a single turn and only borrows the device, so it never
    // outlives it.
    explicit KeyboardHost(CZelvaronKeyboardDevice& device) : device_(device) {}
    int EffectSpectrum() override { return device_.EffectSpectrum(); }
    int EffectOff() override { return device_.EffectOff(); }
    int EffectBlink() override { return device_.EffectBlink(); }
    int EffectBreathingPalette() override { return device_.EffectBreathingPalette(); }
    int EffectBlinkPalette() override { return device_.EffectBlinkPalette(); }
    void PlayEffectList() override { device_.PlayEffectList(); }
    void ApplyKeyEffects() override { device_.ApplyKeyEffects(); }

private:
    CZelvaronKeyboardDevice& device_;
};

bool IsColorGroup(int group) { return group >= 0 && group <= kMaxColorGroup; }

}  // namespace

// ---- Light thread ----

void CZelvaronKeyboardDevice::StartLightThread() {
    // The callbacks hold this object by plain pointer, so StopLightThread must have run before the
    // object goes away.
    lightThread_.Start([this] { return LightGate(); }, [this](unsigned& count) { RunLightTurn(count); },
                       CLightThread::Pace::TickCount, [this](unsigned count) { return IdleLightTurns(count); });
}

unsigned CZelvaronKeyboardDevice::IdleLightTurns(unsigned count) {
    std::lock_guard<std::recursive_mutex> lock(perKeyLightLock_);
    // Animated per-key lights need every turn, so no turn may be skipped while there are some;
    // otherwise the engine decides. The lock is the one ApplyKeyEffects takes, as both look at
    // perKeyLights_.
    return CPerKeyLight::Animates(perKeyLights_) ? 0 : lightEngine_.IdleTurns(count);
}

void CZelvaronKeyboardDevice::StopLightThread() { lightThread_.Stop(); }

void CZelvaronKeyboardDevice::RunLightTurn(unsigned& count) {
    KeyboardHost host(*this);
    // The engine draws the turn and calls back through the host for the effects the keyboard runs
    // itself. The preview is offered afterwards so that it shows the colours of this turn.
    lightEngine_.RunTurn(count, host);
    OfferPreviewFrame();
}

// ---- Mode-change initialisation and key events ----

void CZelvaronKeyboardDevice::ResetLightEffects() { lightEngine_.ResetLightEffects(); }
void CZelvaronKeyboardDevice::InitRainbowPhases() { lightEngine_.InitRainbowPhases(); }
void CZelvaronKeyboardDevice::InitCentreRipple() { lightEngine_.InitCentreRipple(); }
void CZelvaronKeyboardDevice::InitPhasedBreathing() { lightEngine_.InitPhasedBreathing(); }
void CZelvaronKeyboardDevice::InitBouncingSweep() { lightEngine_.InitBouncingSweep(); }
void CZelvaronKeyboardDevice::InitColumnBreathing() { lightEngine_.InitColumnBreathing(); }
void CZelvaronKeyboardDevice::StartRipple(int key, int state) { lightEngine_.StartRipple(key, state); }
int CZelvaronKeyboardDevice::EffectBreathing() { return lightEngine_.EffectBreathing(); }
int CZelvaronKeyboardDevice::EffectStatic() { return lightEngine_.EffectStatic(); }

void CZelvaronKeyboardDevice::OnKeyEvent(int position, int state) {
    // States other than 1 and 2 start no effect and are dropped before the lock is taken.
    if (state != 1 && state != 2)
        return;
    int key = -1;
    {
        std::lock_guard<std::mutex> lock(keyPositionLock_);
        // Searches the map backwards, from device position to key. The map is sorted by key, so
        // the walk can stop at the first key beyond the LEDs, and the lowest matching key wins.
        for (const auto& [led, devicePosition] : keyPositionMap_) {
            if (led >= kKeyboardLedCount)
                break;
            if (led >= 0 && devicePosition == position) {
                key = led;
                break;
            }
        }
    }
    // Runs after the lock is released, so the engine's work does not hold up a rebuild of the map.
    if (key >= 0)
        lightEngine_.DispatchKeyEffect(key, state);
}

// ---- Custom effect player and per-key passes ----

void CZelvaronKeyboardDevice::PlayEffectList() {
    PlayEffectListAs(LightDeviceKind::Keyboard);
}

void CZelvaronKeyboardDevice::ApplyKeyEffects() {
    // Held for the whole pass, so the set of per-key lights stays the same while the colours are
    // worked out.
    std::lock_guard<std::recursive_mutex> lock(perKeyLightLock_);
    perKeyLight_.ApplyKeyEffects(perKeyLights_, ledColors_);
}

void CZelvaronKeyboardDevice::KeyEffectBreathing(int start) {
    perKeyLight_.KeyEffectBreathing(perKeyLights_, ledColors_, start != 0);
}
void CZelvaronKeyboardDevice::KeyEffectBlink(int start) { perKeyLight_.KeyEffectBlink(perKeyLights_, ledColors_, start != 0); }
void CZelvaronKeyboardDevice::KeyEffectSpectrum(int start) {
    perKeyLight_.KeyEffectSpectrum(perKeyLights_, ledColors_, start != 0);
}

// ---- Custom colour groups ----

namespace {

std::vector<KeyLightColor> ColoursOf(const std::vector<uint32_t>& leds) {
    std::vector<KeyLightColor> colours(leds.size());
    for (std::size_t i = 0; i < leds.size(); ++i) {
        // The LED is loaded once and taken apart from that copy. Loading it per component could
        // mix two colours if the light thread stored a new one in between.
        const uint32_t word = light::Load(leds[i]);
        colours[i] = {light::LedComponent(word, 0), light::LedComponent(word, 8), light::LedComponent(word, 16),
                      light::LedComponent(word, 24)};
    }
    return colours;
}

void StoreColours(std::vector<uint32_t>& leds, const std::vector<KeyLightColor>& colours) {
    // The shorter list sets the end: LEDs for which the profile gave no colour keep the one they
    // have.
    for (std::size_t i = 0; i < leds.size() && i < colours.size(); ++i)
        light::Store(leds[i], light::PackLed({colours[i].Red, colours[i].Green, colours[i].Blue}, colours[i].Alpha));
}

}  // namespace

// Records the choice in the panel, the profile and the light state, then saves it. The LED colours
// do not change here; LoadCustomColorGroup brings in those of the chosen group.
void CZelvaronKeyboardDevice::SetCustomColorGroup(int group) {
    if (lightPanel_ != nullptr)
        lightPanel_->SelectCustomMode(group);
    profile_.SetCustomLightGroupIndex(group);
    light::Store(lightState_.bytes[22], static_cast<uint8_t>(group));
    SaveProfile();
}

void CZelvaronKeyboardDevice::LoadCustomColorGroup() {
    const int group = profile_.GetCustomLightGroupIndex();
    // A group index from the file outside what a colour bank number can be names no group.
    if (!IsColorGroup(group))
        return;
    // The colours must be in ledColors_ before WriteCustomColors is called below.
    StoreColours(ledColors_, profile_.GetCustomLightColors(group, static_cast<int>(ledColors_.size())));
    if (lightPanel_ != nullptr)
        lightPanel_->SelectCustomMode(group);
    WriteCustomColors();
}

// Does the same as LoadCustomColorGroup but leaves the panel's selection alone.
void CZelvaronKeyboardDevice::ReloadCustomColorGroup() {
    const int group = profile_.GetCustomLightGroupIndex();
    if (!IsColorGroup(group))
        return;
    StoreColours(ledColors_, profile_.GetCustomLightColors(group, static_cast<int>(ledColors_.size())));
    WriteCustomColors();
}

void CZelvaronKeyboardDevice::FillCustomColors(bool on) {
    // Switching off fills with black and does not restore the earlier colours.
    const LightRgb colour = on ? LightRgb{lightInfo_.Red, lightInfo_.Green, lightInfo_.Blue} : LightRgb{0, 0, 0};
    // Limited by the matrix as well as by the list; LEDs past the matrix limit keep their colour.
    const std::size_t count = std::min<std::size_t>(kMatrixLedLimit, ledColors_.size());
    for (std::size_t i = 0; i < count; ++i)
        light::SetColour(ledColors_[i], colour);
    WriteCustomColors();
    // Without a panel, or with no group chosen in it, the fill is still written but does not
    // replace a group in the profile.
    const int group = lightPanel_ != nullptr ? lightPanel_->GetCustomMode() : -1;
    if (group == -1)
        return;
    profile_.SetCustomLightColors(ColoursOf(ledColors_), group);
    SaveProfile();
}

void CZelvaronKeyboardDevice::ReadCustomColors() {
    std::array<uint8_t, kBankSize> bank{};
    // 104 positions ask for 312 bytes, and larger counts are cut to the bank.
    const int length = std::min(3 * infoBlock_.PositionCount(), kBankSize);
    // A failed read returns before anything is touched, so the LEDs and the profile keep their
    // colours.
    if (commandChannel_.ReadKeyColorBank(bank.data(), length, lightInfo_.CustomGroup, kBankSize) != kChannelDone)
        return;
    for (std::size_t i = 0; i < ledColors_.size(); ++i) {
        const std::optional<std::size_t> place = FramePlace(i);
        // A key without a place in the bank keeps its present colour, which is then stored in the
        // group with the others.
        if (!place)
            continue;
        // Place 40 reads bytes 120 to 122. FramePlace ends at 127, so the highest byte read is
        // 383, well inside the bank.
        const std::size_t f = 3 * *place;
        light::SetColour(ledColors_[i], {bank[f], bank[f + 1], bank[f + 2]});
    }
    profile_.SetCustomLightColors(ColoursOf(ledColors_), lightInfo_.CustomGroup);
    // The colours are taken back from the profile, so the LEDs show what the profile returns for
    // the group and not just what was read.
    StoreColours(ledColors_, profile_.GetCustomLightColors(lightInfo_.CustomGroup, static_cast<int>(ledColors_.size())));
    WriteCustomColors();
}
