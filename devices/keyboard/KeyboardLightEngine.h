#pragma once
// The keyboard's host-side light engine: one frame generator per light mode, the key handlers of
// the key-reactive modes, and the dispatch that the light thread runs once per turn. It renders
// from and into fields of the keyboard object (bound by reference) and keeps the fields only the
// keyboard's engine uses. Every field that the light, listener and UI threads share is read and
// written with relaxed atomics.
#include <array>
#include <cstdint>
#include <vector>

#include "devices/keyboard/KeyboardLightTables.h"
#include "devices/light/LightTables.h"
#include "devices/light/RippleBitmaps.h"
#include "profile/ProfileRecords.h"

inline constexpr int kMusicBandCount = 25;

// The device object's fields the engine works on.
struct KeyboardLightFields {
    std::vector<uint32_t>& leds;               // LED words
    LightInfoRecord& info;                     // the light settings the generators read
    std::array<uint8_t, 23>& state;            // light state: byte 1 mode, byte 3 speed level
    uint8_t& effectStep;
    uint8_t& colorStep;
    std::array<uint8_t, kKeyboardLedCount>& levels;        // reactive levels
    std::array<uint8_t, kKeyboardLedCount>& colorIndexes;  // colour-wheel index per LED
    AudioLightRecord& audio;                   // music-light style and colours
    std::array<int32_t, kMusicBandCount>& bands;        // band levels, band 0 lowest
    std::array<int32_t, kMusicBandCount>& columnFlags;  // music style 4
    std::array<int32_t, 24>& screen;           // mean red, green, blue, then deviations
};

// What the dispatch hands to the device: the base effects some modes use, the custom effect
// player, and the per-key pass that follows every turn.
class KeyboardLightHost {
public:
    virtual int EffectSpectrum() = 0;
    virtual int EffectOff() = 0;
    virtual int EffectBlink() = 0;
    virtual int EffectBreathingPalette() = 0;
    virtual int EffectBlinkPalette() = 0;
    virtual void PlayEffectList() = 0;
    virtual void ApplyKeyEffects() = 0;

protected:
    ~KeyboardLightHost() = default;
};

class CKeyboardLightEngine {
public:
    explicit CKeyboardLightEngine(const KeyboardLightFields& fields) : f_(fields) {}
    CKeyboardLightEngine(const CKeyboardLightEngine&) = delete;
    CKeyboardLightEngine& operator=(const CKeyboardLightEngine&) = delete;

    // One light-thread turn: the current mode's generator when count has reached the mode's
    // pacing (count then restarts), the effect player for modes the engine does not render, then
    // the per-key pass.
    void RunTurn(unsigned& count, KeyboardLightHost& host);
    // After a turn left the count at `count`: the turns before the mode renders again, 0 for the
    // effect player's modes, which play on every turn. The per-key pass is the caller's.
    unsigned IdleTurns(unsigned count) const;

    // Mode-change initialisation.
    void ResetLightEffects();
    void ResetAudioLevels();
    void InitRainbowPhases();
    void InitCentreRipple();
    void InitPhasedBreathing();
    void InitBouncingSweep();
    void InitColumnBreathing();
    // The LED of a walk-order key, kNoLed for anything else.
    static uint8_t FindLedIndex(int value);

    // Waves, flows and breathing.
    int EffectBreathing();
    int EffectStatic();
    void RenderColumnWave();
    void RenderColumnGradient();
    void RenderOrderedFlow();
    void RenderRainbowCycle();
    void RenderRowWave();
    void RenderPhasedBreathing();
    void RenderPresetColor();
    void RenderDiagonalWave();
    void RenderRunningLight();
    void RenderColumnBreathing();

    // Ripples, sparkle and patterns.
    void LightRippleKeys();
    void SpreadRipple();
    void SlideRipple();
    void StartRipple(int led, int state);
    void StartRippleAlt(int led, int state) { StartRipple(led, state); }
    void RenderRippleCycle();
    void RenderRipple();
    void RenderRandomSparkle();
    void RenderCentreRipple();
    void RenderBouncingSweep();
    void RenderStagedShow();
    void RenderPatternChase();

    // Key-reactive light; state 1 key down, 2 key up.
    void DispatchKeyEffect(int led, int state);
    void LightPressedKey(int led, int state);
    void StartKeySpread(int led, int state);
    bool HasPressedNeighbour(int column, int row, int self) const;
    void RenderKeyFade();

    // Music and screen light.
    void RenderMusic();
    void RenderMusicStyle0();
    void RenderMusicStyle1();
    void RenderMusicStyle2();
    void RenderMusicStyle3();
    void RenderMusicStyle4();
    void RenderMusicStyle5();
    void RenderMusicStyle6();
    void RenderScreenColor();
    // Takes the band levels as they stand, leaving 0s; the music input takes them for style 2.
    std::array<int32_t, kMusicBandCount> TakeBands();

    // Mode 20: the keys keep their custom colours; the level sets their brightness.
    void RenderCustomColors();

    // Engine fields, for the key handlers' callers and for tests.
    uint8_t KeyState(int led) const;
    uint8_t PressedFlag(int led) const;
    uint8_t Phase(int led) const;
    uint8_t StageCounter() const;
    using RippleMap = light::RippleMap;
    using enum light::RippleMap;
    uint8_t RippleColumn(RippleMap map, int column) const { return ripples_.Column(map, column); }

private:
    // Takes the light settings for one generator run.
    void Snapshot();
    LightRgb Fixed() const { return {info_.Red, info_.Green, info_.Blue}; }
    uint8_t Bright() const;
    bool Multi() const { return info_.MultiColor != 0; }
    // MultiColor ? wheel[colour index] : the fixed colour.
    LightRgb LedColour(int led) const;

    uint8_t Level(int led) const;
    void SetLevel(int led, uint8_t level);
    void Fade(int led, int type);
    uint8_t ColorIndex(int led) const;
    void SetColorIndex(int led, uint8_t index);
    uint8_t EffectStepValue() const;
    void SetEffectStep(uint8_t step);
    // Steps the effect step cyclically in the light info's direction and returns it.
    uint8_t StepEffect(uint8_t period, uint8_t step = 1);

    void Paint(int led, const LightRgb& colour, uint8_t brightness);
    void PaintColumn(int column, const LightRgb& colour, uint8_t brightness);
    void PaintRow(int row, const LightRgb& colour, uint8_t brightness);
    void PaintDiagonal(int diagonal, const LightRgb& colour, uint8_t brightness);
    // The fading modes' common rule: a fade step, then the LED's colour scaled by its level.
    void FadeAndPaint(int led, int type);
    void FadeAndPaintMatrix(int type);

    uint8_t MarkedRows(int column) const { return ripples_.MarkedRows(column); }
    void MarkAll(int column, uint8_t bit) { ripples_.MarkAll(column, bit); }
    void SetKeyState(int led, uint8_t state);
    void SetPressedFlag(int led, uint8_t flag);
    void SetPhase(int led, uint8_t phase);
    void SetStageCounter(uint8_t stage);

    // Music helpers.
    LightRgb Foreground(uint8_t hue) const;
    LightRgb Background() const;
    // The LED keeps its level while the cell (column, row) holds an LED at least at limit;
    // otherwise it takes a music fade step.
    void HoldOrFade(int led, int column, int row, uint8_t limit = 10);
    void PaintLit(int led, uint8_t hue);
    void PaintUnlit(int led, uint8_t hue);
    void PaintMusicLed(int led, bool lit, uint8_t hue);

    KeyboardLightFields f_;
    LightInfoRecord info_;
    uint8_t stageCounter_ = 0;
    light::RippleBitmaps<kMatrixColumns> ripples_;
    std::array<uint8_t, kKeyboardLedCount> keyStates_{};
    std::array<uint8_t, kKeyboardLedCount> pressedFlags_{};
    std::array<uint8_t, kKeyboardLedCount> phases_{};
};
