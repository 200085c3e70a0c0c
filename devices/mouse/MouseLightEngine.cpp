/*
 * Runs the mouse's light modes one light-thread turn at a time. RunTurn looks up the pace of the
 * current mode and speed, lets turns pass until the caller's count reaches it, then restarts the
 * count and draws one frame through a generator here or a base effect of the host. A mode with no
 * pace goes to the host's effect player instead. The small helpers below are how the generators
 * reach the shared arrays. Colour, brightness and direction come from info_, so a generator calls
 * Snapshot before it uses them.
 */
#include "devices/mouse/MouseLightEngine.h"

#include <algorithm>
#include <optional>

#include "devices/light/LightOps.h"
#include "devices/light/LightThread.h"

namespace {

// Pacing of a mode rendered by the engine or a base effect; none for the modes the custom
// effect player takes.
const std::array<uint8_t, 5>* PacingFor(uint8_t mode) {
    switch (mode) {
    case 5: return &MouseFlowPacing;
    case 11: return &MouseMusicPacing;
    // Mode 9 draws the same flow as mode 5 but is paced by the general speed table.
    default: return mode <= 10 ? &SpeedStepTable : nullptr;
    }
}

// The count at which a mode renders at a speed level; none for the effect player's modes. A speed
// level past the table, as a device or file may hold, counts as the fastest.
std::optional<unsigned> RenderPace(uint8_t mode, uint8_t speed) {
    const std::array<uint8_t, 5>* pacing = PacingFor(mode);
    if (pacing == nullptr)
        return std::nullopt;
    // In mode 5 a speed of 9 is held to index 4 and gives a pace of 2.
    return (*pacing)[std::min<std::size_t>(speed, pacing->size() - 1)];
}

}  // namespace

void CMouseLightEngine::RunTurn(unsigned& count, MouseLightHost& host) {
    // Read once, so the pace and the switch below work on the same mode even if another thread
    // changes it during the turn.
    const uint8_t mode = light::Load(f_.mode);
    const std::optional<unsigned> pace = RenderPace(mode, light::Load(f_.speed));
    if (!pace) {
        host.PlayEffectList();
        return;
    }
    // At speed 0 mode 5 has a pace of 16, so counts 0 to 15 draw nothing.
    if (count < *pace)
        return;
    count = 0;
    switch (mode) {
    case 0: RenderWave(); break;
    case 1: host.EffectSpectrum(); break;
    case 2: host.EffectBreathing(); break;
    case 3: host.EffectStatic(); break;
    case 4: host.EffectBlink(); break;
    case 5: RenderFlow(); break;
    case 6: RenderClickFade(); break;
    case 7: host.EffectBreathingPalette(); break;
    case 8: host.EffectBlinkPalette(); break;
    case 9: RenderFlow(); break;
    case 10: host.EffectOff(); break;
    case 11: RenderMusic(); break;
    default: break;
    }
}

unsigned CMouseLightEngine::IdleTurns(unsigned count) const {
    const std::optional<unsigned> pace = RenderPace(light::Load(f_.mode), light::Load(f_.speed));
    return pace ? CLightThread::TurnsBeforeDue(count, *pace) : 0;
}

void CMouseLightEngine::ResetLightEffects() {
    ripples_.Clear();
    for (int32_t& band : f_.bands)
        light::Store(band, 0);
}

// 0x0105 gives 5, while 16 and -1 (low byte 255) both give kNoMouseLed.
uint8_t CMouseLightEngine::FindLedIndex(int value) {
    const auto low = static_cast<uint8_t>(value & 0xFF);
    return low < kMouseLedIndexes ? low : kNoMouseLed;
}

// ---- Shared helpers ----

void CMouseLightEngine::Snapshot() { info_ = light::LoadLightInfo(f_.info); }

uint8_t CMouseLightEngine::Bright() const { return light::LevelBrightness(info_.Light); }

LightRgb CMouseLightEngine::LedColour(int led) const {
    return Multi() ? ColorWheelTable[ColorIndex(led)] : Fixed();
}

bool CMouseLightEngine::HasLed(int led) const {
    return led >= 0 && static_cast<std::size_t>(led) < f_.leds.size();
}

// The index is not checked here and must lie within 0 to 169; only painting compares it with the
// page's LED count.
uint8_t CMouseLightEngine::Level(int led) const { return light::Load(f_.levels[static_cast<std::size_t>(led)]); }
void CMouseLightEngine::SetLevel(int led, uint8_t level) { light::Store(f_.levels[static_cast<std::size_t>(led)], level); }
void CMouseLightEngine::Fade(int led, int type) { SetLevel(led, light::DecayedLevel(Level(led), type)); }

uint8_t CMouseLightEngine::ColorIndex(int led) const {
    return light::Load(f_.colorIndexes[static_cast<std::size_t>(led)]);
}
void CMouseLightEngine::SetColorIndex(int led, uint8_t index) {
    light::Store(f_.colorIndexes[static_cast<std::size_t>(led)], index);
}

uint8_t CMouseLightEngine::EffectStepValue() const { return light::Load(f_.effectStep); }
void CMouseLightEngine::SetEffectStep(uint8_t step) { light::Store(f_.effectStep, step); }

// The step is kept in the device's field, so the animation goes on from frame to frame, and a
// generator that calls this per LED gives neighbours successive values.
uint8_t CMouseLightEngine::StepEffect(uint8_t period, uint8_t step) {
    const uint8_t next = light::StepCyclic(info_.Fx, period, EffectStepValue(), step);
    SetEffectStep(next);
    return next;
}

uint8_t CMouseLightEngine::ClickState(int led) const {
    return led >= 0 && led < kMouseLightSlots ? light::Load(clickStates_[static_cast<std::size_t>(led)]) : 0;
}
void CMouseLightEngine::SetClickState(int led, uint8_t state) {
    light::Store(clickStates_[static_cast<std::size_t>(led)], state);
}

void CMouseLightEngine::Paint(int led, const LightRgb& colour, uint8_t brightness) {
    if (HasLed(led))
        light::Store(f_.leds[static_cast<std::size_t>(led)], light::PackLed(colour, brightness));
}

void CMouseLightEngine::PaintBrightness(int led, uint8_t brightness) {
    if (HasLed(led))
        light::SetBrightness(f_.leds[static_cast<std::size_t>(led)], brightness);
}

// Column 0 paints LEDs 0, 15 and 13. The marker is itself the number 16, so HasLed alone would let
// it through on a page with more than 16 LED words.
void CMouseLightEngine::PaintColumn(int column, const LightRgb& colour, uint8_t brightness) {
    for (uint8_t led : MouseLedMatrix[static_cast<std::size_t>(column)])
        if (led != kNoMouseLed)
            Paint(led, colour, brightness);
}
