#pragma once
// The common light that every device following it shows: its setting, written by the same-mode
// command on the UI thread, and the step state of the five effects, advanced by the light-sync
// thread alone.
#include <atomic>
#include <cstdint>

#include "devices/light/LightTables.h"

struct LightSyncState {
    uint8_t mode = 0;  // 0 breathing, 1 static, 2 blink, 3 colour cycle, 4 off
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 0;
    uint8_t multiColor = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// The colour and brightness one step gives every LED.
struct SyncColor {
    LightRgb colour{0, 0, 0};
    uint8_t brightness = 0;
    friend bool operator==(const SyncColor&, const SyncColor&) = default;
};

class CLightSync {
public:
    static constexpr uint8_t kModeCount = 5;

    // The whole setting goes at once, so a step never mixes two settings.
    void SetState(const LightSyncState& state) { state_.store(state, std::memory_order_relaxed); }
    LightSyncState GetState() const { return state_.load(std::memory_order_relaxed); }

    // Counts one tick when the tick count has moved on by more than 1 ms; true when the mode's
    // step is due (the count then starts again).
    bool CountTick(uint32_t now);
    void ResetTicks(uint32_t now);

    SyncColor StepBreathing();
    SyncColor StepStatic();
    SyncColor StepBlink(uint32_t now);
    SyncColor StepColorCycle();
    SyncColor StepOff();

private:
    LightRgb FixedColour(const LightSyncState& state) const { return {state.red, state.green, state.blue}; }

    std::atomic<LightSyncState> state_{};
    uint32_t tickCount_ = 0;
    uint32_t lastTick_ = 0;
    uint8_t breathPosition_ = 0;
    uint8_t breathWheel_ = 0;
    uint8_t cycleWheel_ = 0;
    uint8_t blinkOn_ = 0;
    uint8_t blinkWheel_ = 0;
    uint32_t lastToggle_ = 0;
};
