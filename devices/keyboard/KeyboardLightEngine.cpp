/*
 * Renders the keyboard's light frames on the PC. RunTurn picks a generator from the mode in the
 * shared state and runs it once the turn count reaches the pace for the current speed; modes
 * without a pace go to the host's effect player, and the host's per-key pass ends every turn.
 * IdleTurns uses the same pace lookup to tell how many turns may pass before the next frame.
 * Generators take a snapshot of the light settings and then draw through the paint and fade
 * helpers, which share the LED words, levels and colour indexes with other threads. A mode change
 * needs ResetLightEffects first and the mode's own init after it.
 */
#include "devices/keyboard/KeyboardLightEngine.h"

#include <algorithm>
#include <optional>

#include "devices/light/LightOps.h"
#include "devices/light/LightThread.h"

namespace {

// Pacing of a mode rendered by the engine or a base effect; none for the modes the custom
// effect player takes (28 and everything outside 1-30).
const ModePacing* PacingFor(uint8_t mode) {
    switch (mode) {
    case 16:
    case 18: return &FixedModePacing;
    case 29: return &MusicModePacing;
    case 30: return &ScreenModePacing;
    case 28: return nullptr;
    // Mode 0 and modes above 30 get no pacing and so go to the effect player.
    default: return mode >= 1 && mode <= 30 ? &StandardModePacing : nullptr;
    }
}

// The count at which a mode renders at a speed level; none for the effect player's modes. A speed
// level past the table counts as the fastest.
std::optional<unsigned> RenderPace(uint8_t mode, uint8_t speed) {
    const ModePacing* pacing = PacingFor(mode);
    if (pacing == nullptr)
        return std::nullopt;
    return (*pacing)[std::min<std::size_t>(speed, pacing->size() - 1)];
}

// Has 256 entries so that any byte can be looked up without a range check. Filler cells in the
// walk order hold kNoLed and are not marked.
std::array<bool, 256> WalkOrderMembers() {
    std::array<bool, 256> members{};
    for (uint8_t led : KeyboardWalkOrder)
        if (led != kNoLed)
            members[led] = true;
    return members;
}

}  // namespace

void CKeyboardLightEngine::RunTurn(unsigned& count, KeyboardLightHost& host) {
    // Loaded once, so pacing and dispatch agree on the mode even if another thread changes it
    // during the turn.
    const uint8_t mode = light::Load(f_.state[1]);
    if (const std::optional<unsigned> pace = RenderPace(mode, light::Load(f_.state[3]))) {
        // Uses >= because the pace can drop below the current count when the speed or mode
        // changes; a test for equality would then miss the frame. The count is only reset here, so
        // the caller has to advance it.
        if (count >= *pace) {
            count = 0;
            // A new mode needs a case here and a pacing in PacingFor; without the pacing it would
            // go to the effect player and never reach this switch.
            switch (mode) {
            case 1: RenderColumnWave(); break;
            case 2: RenderColumnGradient(); break;
            case 3: RenderOrderedFlow(); break;
            case 4: host.EffectSpectrum(); break;
            case 5: EffectBreathing(); break;
            case 6: EffectStatic(); break;
            case 7: RenderKeyFade(); break;
            case 8: RenderRippleCycle(); break;
            case 9: RenderRipple(); break;
            case 10: RenderRandomSparkle(); break;
            case 11: RenderRainbowCycle(); break;
            case 12: RenderRowWave(); break;
            case 13: RenderCentreRipple(); break;
            case 14: RenderStagedShow(); break;
            case 15: RenderPhasedBreathing(); break;
            case 16: RenderBouncingSweep(); break;
            case 17: RenderPresetColor(); break;
            case 18: RenderDiagonalWave(); break;
            case 19: host.EffectOff(); break;
            case 20: RenderCustomColors(); break;
            case 21: RenderRunningLight(); break;
            case 22: RenderColumnBreathing(); break;
            case 23: host.EffectBlink(); break;
            case 24: RenderPatternChase(); break;
            case 25: RenderKeyFade(); break;
            case 26: host.EffectBreathingPalette(); break;
            case 27: host.EffectBlinkPalette(); break;
            case 29: RenderMusic(); break;
            case 30: RenderScreenColor(); break;
            default: break;
            }
        }
    } else {
        host.PlayEffectList();
    }
    // Runs on turns without a new frame too, and after the generator, so that per-key effects are
    // drawn on top of the frame.
    host.ApplyKeyEffects();
}

unsigned CKeyboardLightEngine::IdleTurns(unsigned count) const {
    const std::optional<unsigned> pace = RenderPace(light::Load(f_.state[1]), light::Load(f_.state[3]));
    // Must use the same lookup as RunTurn, or the light thread would skip turns on which a frame
    // is due.
    return pace ? CLightThread::TurnsBeforeDue(count, *pace) : 0;
}

// ---- Mode-change initialisation ----

void CKeyboardLightEngine::ResetLightEffects() {
    SetEffectStep(0);
    SetStageCounter(0);
    for (int i = 0; i < kKeyboardLedCount; ++i) {
        SetColorIndex(i, 0);
        SetKeyState(i, 0);
        SetLevel(i, 0);
    }
    ripples_.Clear();
    ResetAudioLevels();
}

void CKeyboardLightEngine::ResetAudioLevels() {
    for (int32_t& band : f_.bands)
        light::Store(band, 0);
    // The column flags start at 1, unlike the band levels, which start at 0.
    for (int32_t& flag : f_.columnFlags)
        light::Store(flag, 1);
}

void CKeyboardLightEngine::InitRainbowPhases() {
    uint8_t index = 0;
    for (int i = 0; i < kKeyboardLedCount; ++i) {
        // Moves 33 places along the wheel per LED, so neighbours get clearly different colours.
        // From 160 on it subtracts 159, which equals adding 33 and taking off 192: 33, 66, 99,
        // 132, 165, 6, 39. The result stays within 1 to 192, and 159 gives the highest value.
        index = index >= 160 ? static_cast<uint8_t>(index - 159) : static_cast<uint8_t>(index + 33);
        SetColorIndex(i, index);
    }
}

uint8_t CKeyboardLightEngine::FindLedIndex(int value) {
    // Built on the first call; C++ guarantees that the initialisation of a static local runs once
    // even when several threads arrive together.
    static const std::array<bool, 256> kMembers = WalkOrderMembers();
    return value >= 0 && value < kNoLed && kMembers[static_cast<std::size_t>(value)] ? static_cast<uint8_t>(value)
                                                                                      : kNoLed;
}

void CKeyboardLightEngine::RenderCustomColors() {
    Snapshot();
    // The LED vector may be shorter than the matrix limit, and this loop writes to it directly,
    // without the bounds check in Paint.
    const std::size_t count = std::min<std::size_t>(kMatrixLedLimit, f_.leds.size());
    for (std::size_t led = 0; led < count; ++led)
        light::SetBrightness(f_.leds[led], Bright());
}

// ---- Shared helpers ----

void CKeyboardLightEngine::Snapshot() { info_ = light::LoadLightInfo(f_.info); }

uint8_t CKeyboardLightEngine::Bright() const { return light::LevelBrightness(info_.Light); }

LightRgb CKeyboardLightEngine::LedColour(int led) const {
    return Multi() ? ColorWheelTable[ColorIndex(led)] : Fixed();
}

// The index is not checked here or in the other per-LED accessors: led must be from 0 to
// kKeyboardLedCount - 1. Only Paint tolerates values outside its range.
uint8_t CKeyboardLightEngine::Level(int led) const { return light::Load(f_.levels[static_cast<std::size_t>(led)]); }
void CKeyboardLightEngine::SetLevel(int led, uint8_t level) { light::Store(f_.levels[static_cast<std::size_t>(led)], level); }
void CKeyboardLightEngine::Fade(int led, int type) { SetLevel(led, light::DecayedLevel(Level(led), type)); }

uint8_t CKeyboardLightEngine::ColorIndex(int led) const {
    return light::Load(f_.colorIndexes[static_cast<std::size_t>(led)]);
}
void CKeyboardLightEngine::SetColorIndex(int led, uint8_t index) {
    light::Store(f_.colorIndexes[static_cast<std::size_t>(led)], index);
}

uint8_t CKeyboardLightEngine::EffectStepValue() const { return light::Load(f_.effectStep); }
void CKeyboardLightEngine::SetEffectStep(uint8_t step) { light::Store(f_.effectStep, step); }

uint8_t CKeyboardLightEngine::StepEffect(uint8_t period, uint8_t step) {
    // The direction comes from info_.Fx, so the snapshot must be taken first.
    const uint8_t next = light::StepCyclic(info_.Fx, period, EffectStepValue(), step);
    SetEffectStep(next);
    return next;
}

void CKeyboardLightEngine::Paint(int led, const LightRgb& colour, uint8_t brightness) {
    // Drops LED numbers the vector does not hold, so callers may pass a table cell without
    // checking it.
    if (led >= 0 && static_cast<std::size_t>(led) < f_.leds.size())
        light::Store(f_.leds[static_cast<std::size_t>(led)], light::PackLed(colour, brightness));
}

void CKeyboardLightEngine::PaintColumn(int column, const LightRgb& colour, uint8_t brightness) {
    // Cells at or above the matrix limit hold no key of the matrix and are skipped.
    for (uint8_t led : KeyboardKeyMatrix[static_cast<std::size_t>(column)])
        if (led < kMatrixLedLimit)
            Paint(led, colour, brightness);
}

void CKeyboardLightEngine::PaintRow(int row, const LightRgb& colour, uint8_t brightness) {
    // The table is stored by column, so a row is painted by taking the same cell from every
    // column.
    for (const auto& column : KeyboardKeyMatrix)
        if (column[static_cast<std::size_t>(row)] < kMatrixLedLimit)
            Paint(column[static_cast<std::size_t>(row)], colour, brightness);
}

void CKeyboardLightEngine::PaintDiagonal(int diagonal, const LightRgb& colour, uint8_t brightness) {
    for (uint8_t cell : KeyboardDiagonals[static_cast<std::size_t>(diagonal)]) {
        // Diagonal cells pass only if the walk order contains them; anything else comes back as
        // kNoLed.
        const uint8_t led = FindLedIndex(cell);
        if (led != kNoLed)
            Paint(led, colour, brightness);
    }
}

void CKeyboardLightEngine::FadeAndPaint(int led, int type) {
    // Fades first, so the LED is painted with the level it has after this step and not with the
    // previous one.
    Fade(led, type);
    Paint(led, LedColour(led), light::Scaled(Bright(), Level(led)));
}

void CKeyboardLightEngine::FadeAndPaintMatrix(int type) {
    for (int led = 0; led < kMatrixLedLimit; ++led)
        FadeAndPaint(led, type);
}

// ---- Engine fields ----

uint8_t CKeyboardLightEngine::KeyState(int led) const { return light::Load(keyStates_[static_cast<std::size_t>(led)]); }
void CKeyboardLightEngine::SetKeyState(int led, uint8_t state) {
    light::Store(keyStates_[static_cast<std::size_t>(led)], state);
}
uint8_t CKeyboardLightEngine::PressedFlag(int led) const {
    return light::Load(pressedFlags_[static_cast<std::size_t>(led)]);
}
void CKeyboardLightEngine::SetPressedFlag(int led, uint8_t flag) {
    light::Store(pressedFlags_[static_cast<std::size_t>(led)], flag);
}
uint8_t CKeyboardLightEngine::Phase(int led) const { return light::Load(phases_[static_cast<std::size_t>(led)]); }
void CKeyboardLightEngine::SetPhase(int led, uint8_t phase) { light::Store(phases_[static_cast<std::size_t>(led)], phase); }
uint8_t CKeyboardLightEngine::StageCounter() const { return light::Load(stageCounter_); }
void CKeyboardLightEngine::SetStageCounter(uint8_t stage) { light::Store(stageCounter_, stage); }
