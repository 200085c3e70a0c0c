#pragma once
// The light engine of the headset and the mouse pad: one algorithm, each device with its own
// state. It renders from and into fields of the device object (bound by reference) and keeps the
// flow step counter, which only the engine uses. Every field that the light and UI threads share
// is read and written with relaxed atomics.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/light/LightTables.h"
#include "profile/ProfileRecords.h"

// The two devices differ only in how their waves step and spread over the LEDs.
enum class HeadsetPadKind { Headset, MousePad };

// The device object's fields the engine works on.
struct HeadsetPadLightFields {
    std::vector<uint32_t>& leds;     // LED words; their number is the LED count
    LightInfoRecord& info;           // the light settings the renderers read
    std::span<const uint8_t> state;  // light state: byte 1 mode, byte 3 speed level
    uint8_t& effectStep;
    std::span<uint8_t> levels;       // reactive levels, one per LED index
    std::span<uint8_t> pattern;      // light pattern
};

// What the dispatch hands to the device: the base effects some modes use, the custom effect
// player, and the per-key pass that follows every turn.
class HeadsetPadLightHost {
public:
    virtual int EffectSpectrum() = 0;
    virtual int EffectBreathing() = 0;
    virtual int EffectStatic() = 0;
    virtual int EffectBlink() = 0;
    virtual int EffectOff() = 0;
    virtual void PlayEffectList() = 0;
    virtual void ApplyKeyEffects() = 0;

protected:
    ~HeadsetPadLightHost() = default;
};

class CHeadsetPadLightEngine {
public:
    CHeadsetPadLightEngine(HeadsetPadKind kind, const HeadsetPadLightFields& fields) : kind_(kind), f_(fields) {}
    CHeadsetPadLightEngine(const CHeadsetPadLightEngine&) = delete;
    CHeadsetPadLightEngine& operator=(const CHeadsetPadLightEngine&) = delete;

    // One light-thread turn: the current mode's frame when count has reached the speed level's
    // step (count then restarts), the effect player on every turn for the modes it owns, then
    // the per-key pass.
    void RunTurn(unsigned& count, HeadsetPadLightHost& host);
    // After a turn left the count at `count`: the turns before the mode renders again, 0 for the
    // effect player's modes, which play on every turn. The per-key pass is the caller's.
    unsigned IdleTurns(unsigned count) const;

    // The renderers: mode 0, 7 and 6.
    void RenderWave();
    void RenderMirrorFlow();
    void RenderFlow();

    // Pattern operations: every LED whose pattern byte is set lights at full level; the first n
    // pattern bytes rotate by one place, towards the end with flag set, towards the start without.
    void LightPatternKeys();
    void RotatePatternPrefix(int n, int flag);

    uint8_t FlowStepCounter() const;

private:
    // Takes the light settings for one renderer run.
    void Snapshot();
    // The flows' first steps: the effect step, then every second call the pattern lights its
    // LEDs and rotates its first rotateCount bytes.
    void BeginFlow(int rotateCount, int flag);
    // One flow target: its level fades, then the LEDs first and second take the flow colour at
    // the faded level (first's own colour kept while the flow's leading level is lit).
    void PaintFlowTarget(int level, int first, int second, int type);

    uint8_t Level(int index) const;
    void DecayLevel(int index, int type);
    bool IsLed(int led) const;
    LightRgb LedColour(int led) const;
    void Paint(int led, const LightRgb& colour, uint8_t brightness);
    int LedCount() const { return static_cast<int>(f_.leds.size()); }
    uint8_t StateByte(std::size_t index) const;
    uint8_t EffectStepValue() const;
    void SetEffectStep(uint8_t step);
    // Steps the effect step cyclically in the light info's direction and returns it.
    uint8_t StepEffect(uint8_t period, uint8_t step);
    LightRgb Fixed() const { return {info_.Red, info_.Green, info_.Blue}; }
    uint8_t Bright() const;

    HeadsetPadKind kind_;
    HeadsetPadLightFields f_;
    // The settings of the renderer call under way.
    LightInfoRecord info_;
    uint8_t flowStep_ = 0;
};
