/*
 * Plays a list of light steps, one call per light-thread turn. A call copies the current step out
 * of the list under the list's lock, lets the step's pace decide whether a new frame is due, has
 * the matching renderer write the LEDs, and moves the list on once the step's time has passed.
 * Phase, turn count and timing live in the player state, so they carry over from one step to the
 * next. Calls that draw no frame leave the LEDs as they were.
 */
#include "devices/light/EffectPlayer.h"

#include <algorithm>
#include <array>

#include "devices/keyboard/KeyboardLightTables.h"
#include "devices/light/LightOps.h"
#include "platform/win/Tick.h"

namespace {

// A step whose mode is not listed here draws nothing, but it still takes up its time in the list.
enum StepMode : uint8_t { kBreathing = 0, kStatic = 1, kBlink = 2, kWave = 4, kWheelColor = 5 };

void Fill(std::vector<uint32_t>& leds, uint32_t word) {
    for (uint32_t& led : leds)
        light::Store(led, word);
}

LightRgb StepColour(const LightInfoRecord& step) { return {step.Red, step.Green, step.Blue}; }

// Advances the phase, back to 0 at the period.
void AdvancePhase(EffectPlayerState& player, int32_t period) {
    // The phase stays in 0 to period - 1. It is shared by modes with different periods: a wave
    // step ending at 150 followed by breathing gives 151, which is past 128 and restarts at 0.
    if (++player.phase >= period || player.phase < 0)
        player.phase = 0;
}

// True once the turn count has reached the pace; the count then restarts.
bool PaceReached(EffectPlayerState& player, uint8_t pace) {
    // The caller has already counted this turn, so a pace of 3 draws on every third call and a
    // pace of 0 or 1 on every call.
    if (player.turnCount < pace)
        return false;
    player.turnCount = 0;
    return true;
}

// The longest period in use is 192, so the phase fits a byte without loss.
uint8_t PhaseByte(const EffectPlayerState& player) { return static_cast<uint8_t>(player.phase); }

}  // namespace

EffectPlayerState& EffectPlayerFor(LightDeviceKind kind) {
    // Built on the first call and indexed by the enum's value, so the array size must match the
    // number of kinds.
    static std::array<EffectPlayerState, 4> players;
    return players[static_cast<std::size_t>(kind)];
}

void PlayEffectList(EffectPlayerState& player, const EffectListRef& list, std::vector<uint32_t>& leds,
                    uint8_t deviceSpeed) {
    // The player's guard is taken before the list's lock, here and at the step change below;
    // taking them in the opposite order elsewhere could deadlock.
    std::lock_guard<std::mutex> guard(player.guard);
    {
        std::lock_guard<std::recursive_mutex> lock(list.lock);
        // The length is set with the list; a position past either starts the list over.
        const int count = std::min(list.length, static_cast<int>(list.steps.size()));
        if (list.position >= count || list.position < 0)
            list.position = 0;
        // An empty list turns the LEDs dark and returns before the step timing is touched.
        if (count <= 0) {
            Fill(leds, 0);
            return;
        }
        const LedEffectStep& step = list.steps[static_cast<std::size_t>(list.position)];
        player.step = step.Light;
        // A negative time would hold the step for about 49 days.
        player.duration = static_cast<uint32_t>(std::max(step.Time, 0));
    }
    // Without this the first step would be measured from tick 0 and would usually end after a
    // single call.
    if (!player.started) {
        player.started = true;
        player.stepStart = GetTickCount();
    }
    ++player.turnCount;
    const uint8_t speed = player.step.Speed;
    switch (player.step.SelectItem) {
    case kBreathing:
        if (PaceReached(player, light::SpeedSteps(speed))) {
            AdvancePhase(player, 128);
            EffectListStepBreathing(player, leds);
        }
        break;
    case kStatic:
        if (PaceReached(player, light::SpeedSteps(speed))) {
            AdvancePhase(player, 9);
            EffectListStepStatic(player, leds);
        }
        break;
    case kBlink:
        AdvancePhase(player, 128);
        // The result is ignored: blink runs its renderer on every call, because it times itself by
        // the clock, and only the count restart matters here.
        PaceReached(player, light::SpeedSteps(speed));
        EffectListStepBlink(player, leds, deviceSpeed);
        break;
    case kWave:
        if (PaceReached(player, light::SpeedSteps(speed))) {
            AdvancePhase(player, 192);
            EffectListStepWave(player, leds);
        }
        break;
    case kWheelColor:
        // A speed past the end of the table uses its last entry.
        if (PaceReached(player, StandardModePacing[std::min<std::size_t>(speed, StandardModePacing.size() - 1)])) {
            AdvancePhase(player, 192);
            EffectListStepWheelColor(player, leds);
        }
        break;
    default: break;
    }
    // Only a mode outside the switch gets here with 255, since a pace is at most 255 and the other
    // modes have restarted the count by then.
    if (player.turnCount == 255)
        player.turnCount = 0;
    const DWORD now = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. The
    // next step is first drawn on the following call.
    if (now - player.stepStart > player.duration) {
        std::lock_guard<std::recursive_mutex> lock(list.lock);
        if (++list.position >= list.length)
            list.position = 0;
        player.stepStart = now;
    }
}

void EffectListStepBreathing(const EffectPlayerState& player, std::vector<uint32_t>& leds) {
    // The renderer's own hue never moves: a multicolour step breathes in the wheel's first colour.
    const LightRgb colour = player.step.MultiColor != 0 ? ColorWheelTable[0] : StepColour(player.step);
    const uint8_t level = light::LevelBrightness(player.step.Light);
    // The table entry scales the step's brightness: an entry of 128 with a level of 200 gives 100.
    Fill(leds, light::PackLed(colour, static_cast<uint8_t>(BreathingTable[PhaseByte(player) % 128] * level / 256)));
}

void EffectListStepStatic(const EffectPlayerState& player, std::vector<uint32_t>& leds) {
    Fill(leds, light::PackLed(StepColour(player.step), light::LevelBrightness(player.step.Light)));
}

void EffectListStepBlink(EffectPlayerState& player, std::vector<uint32_t>& leds, uint8_t deviceSpeed) {
    const DWORD now = GetTickCount();
    // The interval follows the device's speed, not the step's: 3 speed steps make 600 ms between
    // toggles. The hue is picked at each toggle, and phases 0 to 127 give hues 14 to 141.
    if (now - player.lastToggle >= static_cast<DWORD>(light::SpeedSteps(deviceSpeed)) * 200) {
        player.blinkOn = !player.blinkOn;
        player.lastToggle = now;
        const int hue = PhaseByte(player) + 14;
        player.blinkHue = static_cast<uint8_t>(hue >= 192 ? 0 : hue);
    }
    if (!player.blinkOn) {
        Fill(leds, 0);
        return;
    }
    const LightRgb colour = player.step.MultiColor != 0 ? ColorWheelTable[player.blinkHue] : StepColour(player.step);
    Fill(leds, light::PackLed(colour, light::LevelBrightness(player.step.Light)));
}

void EffectListStepWave(const EffectPlayerState& player, std::vector<uint32_t>& leds) {
    const int phase = PhaseByte(player);
    // Fx 0 starts one entry past the phase, with 191 wrapping to 0. Otherwise the start runs
    // backwards, and phases 0 and 1 both begin at 191.
    int w = player.step.Fx == 0 ? (phase + 1 >= 192 ? 0 : phase + 1) : (192 - phase >= 192 ? 191 : 192 - phase);
    const uint8_t level = light::LevelBrightness(player.step.Light);
    for (uint32_t& led : leds) {
        if (player.step.MultiColor != 0) {
            light::Store(led, light::PackLed(ColorWheelTable[static_cast<std::size_t>(w)], level));
            // Neighbouring LEDs lie 12 entries apart, so the colours repeat after 16 LEDs; 185 is
            // followed by 5.
            w = w + 12 >= 192 ? w + 12 - 192 : w + 12;
        } else {
            // A single colour uses a 96-entry brightness wave that repeats after 8 LEDs. The step
            // comes before the lookup, so a start of 1 gives the first LED entry 13.
            w = (w + 12) % 96;
            light::Store(led, light::PackLed(StepColour(player.step), light::Scaled(level, WaveTable[static_cast<std::size_t>(w)])));
        }
    }
}

void EffectListStepWheelColor(const EffectPlayerState& player, std::vector<uint32_t>& leds) {
    Fill(leds, light::PackLed(ColorWheelTable[PhaseByte(player)], light::LevelBrightness(player.step.Light)));
}
