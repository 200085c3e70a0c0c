#pragma once
// The mouse's host-side light engine: the frame generators of the mouse's own light modes, the
// click light, the music input and the dispatch that the light thread runs once per turn. It
// renders from and into fields of the mouse object (bound by reference) and keeps the fields only
// the mouse's engine uses. Every field that the light, listener and UI threads share is read and
// written with relaxed atomics.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/light/LightTables.h"
#include "devices/mouse/MouseLightTables.h"
#include "devices/light/RippleBitmaps.h"
#include "profile/ProfileRecords.h"

// Where the music band levels lie in the device base's screen colour values.
inline constexpr int kMouseBandOffset = 6;

// The device object's fields the engine works on. The LED count is the size of the LED words.
struct MouseLightFields {
    std::vector<uint32_t>& leds;        // LED words
    LightInfoRecord& info;              // the light settings the generators read
    uint8_t& mode;                      // light state byte 1: the mode the dispatch runs
    uint8_t& speed;                     // light state byte 3: the speed level that paces it
    uint8_t& effectStep;
    uint8_t& colorStep;
    uint8_t& engineByte;                // music style 0's frame counter
    std::array<uint8_t, kMouseLightSlots>& levels;        // reactive levels
    std::array<uint8_t, kMouseLightSlots>& colorIndexes;  // colour-wheel index per LED
    std::array<uint8_t, 23>& pattern;   // the flow's running marks
    AudioLightRecord& audio;            // music-light style and colours
    std::span<int32_t, kMouseBandCount> bands;  // band levels, band 0 lowest
};

// The base effects the dispatch hands to the device, and the custom effect player.
class MouseLightHost {
public:
    virtual int EffectSpectrum() = 0;
    virtual int EffectBreathing() = 0;
    virtual int EffectStatic() = 0;
    virtual int EffectBlink() = 0;
    virtual int EffectBreathingPalette() = 0;
    virtual int EffectBlinkPalette() = 0;
    virtual int EffectOff() = 0;
    virtual void PlayEffectList() = 0;

protected:
    ~MouseLightHost() = default;
};

class CMouseLightEngine {
public:
    explicit CMouseLightEngine(const MouseLightFields& fields) : f_(fields) {}
    CMouseLightEngine(const CMouseLightEngine&) = delete;
    CMouseLightEngine& operator=(const CMouseLightEngine&) = delete;

    // One light-thread turn: the current mode's generator when count has reached the mode's
    // pacing (count then restarts), the effect player every turn for the modes past 11.
    void RunTurn(unsigned& count, MouseLightHost& host);
    // After a turn left the count at `count`: the turns before the mode renders again, 0 for the
    // effect player's modes, which play on every turn.
    unsigned IdleTurns(unsigned count) const;

    // The ripple bitmaps and band levels restart; called when the music mode is applied.
    void ResetLightEffects();
    // The low 8 bits of value when they are an LED index 0-15, else kNoMouseLed.
    static uint8_t FindLedIndex(int value);

    // Waves and flows.
    void RenderWave();
    void RenderFlow();

    // Click light: a click lights every LED in mode 6 and the click fade lets it go out.
    void TriggerClickLight();
    void ClickLightLed(int led, int state);
    void MarkClickedLed(int led, int state);
    void RenderClickFade();
    // 0 idle, 1 rising, 2 falling.
    uint8_t ClickState(int led) const;

    // Ripples over the ripple matrix.
    void LightRippleKeys();
    void SpreadRipple() { ripples_.Spread(); }
    void StartRipple(int led, int state);
    using RippleMap = light::RippleMap;
    using enum light::RippleMap;
    uint8_t RippleColumn(RippleMap map, int column) const { return ripples_.Column(map, column); }

    // Music input: the spectrum's band levels; in music style 5 loud input starts ripples.
    void SetAudioSpectrum(const int32_t* values, int count);
    // The band levels since the last take, which clears them.
    std::array<int32_t, kMouseBandCount> TakeBands();
    void RenderMusic();
    void RenderMusicStyle0();
    void RenderMusicStyle1();
    void RenderMusicStyle3();
    void RenderMusicStyle5();

private:
    // Takes the light settings for one generator run.
    void Snapshot();
    LightRgb Fixed() const { return {info_.Red, info_.Green, info_.Blue}; }
    uint8_t Bright() const;
    bool Multi() const { return info_.MultiColor != 0; }
    // MultiColor ? wheel[colour index] : the fixed colour.
    LightRgb LedColour(int led) const;
    bool HasLed(int led) const;

    uint8_t Level(int led) const;
    void SetLevel(int led, uint8_t level);
    void Fade(int led, int type);
    uint8_t ColorIndex(int led) const;
    void SetColorIndex(int led, uint8_t index);
    uint8_t EffectStepValue() const;
    void SetEffectStep(uint8_t step);
    // Steps the effect step cyclically in the light info's direction and returns it.
    uint8_t StepEffect(uint8_t period, uint8_t step = 1);
    void SetClickState(int led, uint8_t state);

    void Paint(int led, const LightRgb& colour, uint8_t brightness);
    void PaintBrightness(int led, uint8_t brightness);
    void PaintColumn(int column, const LightRgb& colour, uint8_t brightness);

    // Music helpers.
    LightRgb Foreground(uint8_t hue) const;
    LightRgb Background() const;

    MouseLightFields f_;
    LightInfoRecord info_;
    std::array<uint8_t, kMouseLightSlots> clickStates_{};
    light::RippleBitmaps<kMouseMatrixColumns> ripples_;
};
