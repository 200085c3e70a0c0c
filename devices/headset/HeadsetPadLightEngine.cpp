/*
 * Decides on each light-thread turn whether a frame is due and who draws it, and supplies the
 * renderers with their pattern, level and LED access. The mode and speed bytes of the light state
 * select a renderer here, a base effect of the host or the host's effect player. LEDs, levels,
 * pattern and effect step belong to the device object, so these helpers load and store them
 * atomically. Range checks sit in the small accessors, which lets renderers pass computed indexes.
 */
#include "devices/headset/HeadsetPadLightEngine.h"

#include <algorithm>

#include "devices/light/LightOps.h"
#include "devices/light/LightThread.h"

namespace {

constexpr uint8_t kEffectListMode = 5;
constexpr uint8_t kLastRenderedMode = 8;

// Turns between two frames by speed level; a level past the table renders on every turn.
unsigned SpeedStep(uint8_t level) { return level < SpeedStepTable.size() ? SpeedStepTable[level] : 0; }

}  // namespace

void CHeadsetPadLightEngine::RunTurn(unsigned& count, HeadsetPadLightHost& host) {
    const uint8_t mode = StateByte(1);
    // Mode 5 and modes from 9 up go to the player and leave count alone. The switch below
    // therefore reaches its default only for mode 8.
    if (mode == kEffectListMode || mode > kLastRenderedMode) {
        host.PlayEffectList();
    } else if (count >= SpeedStep(StateByte(3))) {
        count = 0;
        switch (mode) {
        case 0: RenderWave(); break;
        case 1: host.EffectSpectrum(); break;
        case 2: host.EffectBreathing(); break;
        case 3: host.EffectStatic(); break;
        case 4: host.EffectBlink(); break;
        case 6: RenderFlow(); break;
        case 7: RenderMirrorFlow(); break;
        default: host.EffectOff(); break;
        }
    }
    // Runs even on turns that draw no frame, and after the frame because both work on the same LED
    // words.
    host.ApplyKeyEffects();
}

unsigned CHeadsetPadLightEngine::IdleTurns(unsigned count) const {
    const uint8_t mode = StateByte(1);
    if (mode == kEffectListMode || mode > kLastRenderedMode)
        return 0;
    return CLightThread::TurnsBeforeDue(count, SpeedStep(StateByte(3)));
}

// ---- Pattern operations ----

void CHeadsetPadLightEngine::LightPatternKeys() {
    // The three sizes may differ, so the shortest sets the limit.
    const std::size_t count = std::min({f_.leds.size(), f_.levels.size(), f_.pattern.size()});
    for (std::size_t i = 0; i < count; ++i)
        if (light::Load(f_.pattern[i]) != 0)
            light::Store(f_.levels[i], 255);
}

void CHeadsetPadLightEngine::RotatePatternPrefix(int n, int flag) {
    // With n = 4, bytes a b c d become d a b c when flag is set and b c d a when it is not. A
    // larger n is cut to the pattern size, and fewer than two bytes leave nothing to rotate.
    const int count = std::min(n, static_cast<int>(f_.pattern.size()));
    if (count < 2)
        return;
    const auto last = static_cast<std::size_t>(count - 1);
    if (flag != 0) {
        const uint8_t moved = light::Load(f_.pattern[last]);
        // Goes from the end down so that each byte is read before it is overwritten.
        for (std::size_t i = last; i > 0; --i)
            light::Store(f_.pattern[i], light::Load(f_.pattern[i - 1]));
        light::Store(f_.pattern[0], moved);
    } else {
        const uint8_t moved = light::Load(f_.pattern[0]);
        for (std::size_t i = 0; i < last; ++i)
            light::Store(f_.pattern[i], light::Load(f_.pattern[i + 1]));
        light::Store(f_.pattern[last], moved);
    }
}

uint8_t CHeadsetPadLightEngine::FlowStepCounter() const { return light::Load(flowStep_); }

// ---- Shared helpers ----

uint8_t CHeadsetPadLightEngine::Level(int index) const {
    // An index outside the levels reads as 0, which covers LedCount() - 1 being -1 when there are
    // no LEDs.
    return index >= 0 && static_cast<std::size_t>(index) < f_.levels.size()
               ? light::Load(f_.levels[static_cast<std::size_t>(index)])
               : 0;
}

void CHeadsetPadLightEngine::DecayLevel(int index, int type) {
    if (index >= 0 && static_cast<std::size_t>(index) < f_.levels.size())
        light::Store(f_.levels[static_cast<std::size_t>(index)], light::DecayedLevel(Level(index), type));
}

bool CHeadsetPadLightEngine::IsLed(int led) const { return led >= 0 && led < LedCount(); }

LightRgb CHeadsetPadLightEngine::LedColour(int led) const {
    // Has no range check of its own, so callers test IsLed first.
    const uint32_t word = light::Load(f_.leds[static_cast<std::size_t>(led)]);
    return {light::LedComponent(word, 0), light::LedComponent(word, 8), light::LedComponent(word, 16)};
}

void CHeadsetPadLightEngine::Paint(int led, const LightRgb& colour, uint8_t brightness) {
    // LEDs that do not exist are skipped, since the mirror pairs are fixed whatever the LED count.
    if (IsLed(led))
        light::Store(f_.leds[static_cast<std::size_t>(led)], light::PackLed(colour, brightness));
}

uint8_t CHeadsetPadLightEngine::StateByte(std::size_t index) const {
    return index < f_.state.size() ? light::Load(f_.state[index]) : 0;
}

uint8_t CHeadsetPadLightEngine::EffectStepValue() const { return light::Load(f_.effectStep); }
void CHeadsetPadLightEngine::SetEffectStep(uint8_t step) { light::Store(f_.effectStep, step); }

uint8_t CHeadsetPadLightEngine::StepEffect(uint8_t period, uint8_t step) {
    // The direction comes from info_, so Snapshot must have run earlier in the same renderer call.
    const uint8_t next = light::StepCyclic(info_.Fx, period, EffectStepValue(), step);
    SetEffectStep(next);
    return next;
}
