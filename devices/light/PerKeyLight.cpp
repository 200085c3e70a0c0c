/*
 * Draws per-key effects into an LED frame that is already filled. Every pass walks the same list,
 * in which entry i belongs to LED i, and touches only LEDs whose entry selects its mode, so one
 * LED is drawn by at most one pass and the rest keep their colour. Breathing, cycling and blink
 * keep their progress per LED index between calls; breathing and cycling advance by calls, blink
 * by the system tick count.
 */
#include "devices/light/PerKeyLight.h"

#include <algorithm>

#include "devices/light/LightOps.h"
#include "platform/win/Tick.h"

namespace {

// Compared directly with SelectItem, so the numbers must match those in the light lists. Any other
// value matches no pass and leaves the LED alone.
enum KeyMode : uint8_t { kBreathing = 0, kStatic = 1, kBlink = 2, kCycling = 3, kDark = 4 };

// Entries beyond the LED count (or the passes' state) take no part.
std::size_t Entries(const CPerKeyLight::List& list, const std::vector<uint32_t>& leds) {
    return std::min({list.size(), leds.size(), static_cast<std::size_t>(CPerKeyLight::kMaxLeds)});
}

LightRgb EntryColour(const LightInfoRecord& entry) { return {entry.Red, entry.Green, entry.Blue}; }

void Show(uint32_t& led, const LightRgb& colour, uint8_t brightness) { light::Store(led, light::PackLed(colour, brightness)); }

}  // namespace

void CPerKeyLight::ApplyKeyEffects(const List& list, std::vector<uint32_t>& leds) {
    KeyEffectBreathing(list, leds, false);
    KeyEffectStatic(list, leds);
    KeyEffectSpectrum(list, leds, false);
    KeyEffectBlink(list, leds, false);
    KeyEffectOff(list, leds);
}

bool CPerKeyLight::Animates(const List& list) {
    return std::any_of(list.begin(), list.end(), [](const LightInfoRecord& entry) {
        return entry.Valid != 0 &&
               (entry.SelectItem == kBreathing || entry.SelectItem == kCycling || entry.SelectItem == kBlink);
    });
}

void CPerKeyLight::KeyEffectBreathing(const List& list, std::vector<uint32_t>& leds, bool init) {
    if (init)
        breathing_.fill({});
    for (std::size_t i = 0; i < Entries(list, leds); ++i) {
        const LightInfoRecord& entry = list[i];
        if (entry.SelectItem != kBreathing || entry.Valid == 0)
            continue;
        Breathing& state = breathing_[i];
        // The colour is taken before the hue moves on. The call that wraps the phase still uses
        // the old hue but draws it at BreathingTable[0], which is 0, so the colour changes while
        // the LED is dark.
        const LightRgb colour = entry.MultiColor != 0 ? ColorWheelTable[state.hue] : EntryColour(entry);
        // Speed 0 steps the phase by 4, so a breath takes 32 calls; speed 4 steps by 8 and needs
        // 16.
        state.phase = static_cast<uint8_t>(state.phase + entry.Speed + 4);
        if (state.phase >= 128) {
            state.phase = 0;
            // After a full tour of the wheel the colour stays at its end.
            if (++state.hue > 192)
                state.hue = 191;
        }
        Show(leds[i], colour,
             static_cast<uint8_t>(BreathingTable[state.phase] * light::LevelBrightness(entry.Light) / 256));
    }
}

void CPerKeyLight::KeyEffectStatic(const List& list, std::vector<uint32_t>& leds) {
    for (std::size_t i = 0; i < Entries(list, leds); ++i)
        if (list[i].SelectItem == kStatic)
            Show(leds[i], EntryColour(list[i]), light::LevelBrightness(list[i].Light));
}

void CPerKeyLight::KeyEffectSpectrum(const List& list, std::vector<uint32_t>& leds, bool init) {
    const std::size_t count = Entries(list, leds);
    if (init) {
        cycling_.fill({});
        // The speed is read only here, so a changed speed needs a call with init set to take
        // effect.
        for (std::size_t i = 0; i < count; ++i)
            if (list[i].Valid != 0)
                cycling_[i].threshold = light::SpeedSteps(list[i].Speed);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const LightInfoRecord& entry = list[i];
        if (entry.SelectItem != kCycling || entry.Valid == 0)
            continue;
        Cycling& state = cycling_[i];
        // With a threshold of 8 the hue moves on every eighth call, and the whole circle takes 8 *
        // 192 = 1536 calls.
        if (++state.turns >= state.threshold) {
            state.turns = 0;
            if (++state.hue >= 192)
                state.hue = 0;
        }
        Show(leds[i], ColorWheelTable[state.hue], light::LevelBrightness(entry.Light));
    }
}

void CPerKeyLight::KeyEffectBlink(const List& list, std::vector<uint32_t>& leds, bool init) {
    const std::size_t count = Entries(list, leds);
    if (init) {
        blink_.fill({});
        // In milliseconds: 4 speed steps give 800 ms lit and 800 ms dark.
        for (std::size_t i = 0; i < count; ++i)
            blink_[i].halfPeriod = static_cast<uint32_t>(light::SpeedSteps(list[i].Speed)) * 200;
    }
    const DWORD now = GetTickCount();
    // The state moves on before the mode is checked, for entries that do not blink too, so keys
    // reset together with equal half periods switch in step.
    for (std::size_t i = 0; i < count; ++i) {
        Blink& state = blink_[i];
        // Unsigned subtraction gives the right elapsed time even after the tick count has wrapped
        // to 0.
        if (now - state.lastToggle >= state.halfPeriod) {
            state.on = state.on != 0 ? 0 : 1;
            state.lastToggle = now;
            // The hue moves at both switches, on and off. From 0 the lit phases therefore show 14,
            // 42, 70 and so on up to 182; the next switch off would reach 196 and goes back to 0.
            state.hue = static_cast<uint8_t>(state.hue + 14 > 191 ? 0 : state.hue + 14);
        }
        const LightInfoRecord& entry = list[i];
        if (entry.SelectItem != kBlink)
            continue;
        if (state.on == 0)
            light::Store(leds[i], 0u);
        else
            Show(leds[i], entry.MultiColor != 0 ? ColorWheelTable[state.hue] : EntryColour(entry),
                 light::LevelBrightness(entry.Light));
    }
}

void CPerKeyLight::KeyEffectOff(const List& list, std::vector<uint32_t>& leds) {
    for (std::size_t i = 0; i < Entries(list, leds); ++i)
        if (list[i].SelectItem == kDark)
            light::Store(leds[i], 0u);
}
