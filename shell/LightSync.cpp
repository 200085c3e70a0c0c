/*
 * Computes a shared light effect one step at a time. CountTick paces the steps, and each Step
 * method takes one snapshot of the atomic setting, then moves its own position if it has one.
 * ResetTicks restarts the pacing but leaves those positions alone.
 */
#include "shell/LightSync.h"

#include "devices/light/LightOps.h"

bool CLightSync::CountTick(uint32_t now)
{
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFFF to 1 is 2, which counts.
    if (now - lastTick_ > 1) {
        lastTick_ = now;
        ++tickCount_;
    }
    const LightSyncState state = GetState();
    if (state.mode >= kModeCount || tickCount_ < light::SpeedSteps(state.speed))
        return false;
    tickCount_ = 0;
    return true;
}

void CLightSync::ResetTicks(uint32_t now)
{
    tickCount_ = 0;
    lastTick_ = now;
}

SyncColor CLightSync::StepBreathing()
{
    const LightSyncState state = GetState();
    breathPosition_ = light::StepCyclic(state.direction, 128, breathPosition_, 1);
    LightRgb colour = FixedColour(state);
    if (state.multiColor != 0) {
        if (breathPosition_ <= 1)
            breathWheel_ = light::StepCyclic(1, 192, breathWheel_, 16);
        colour = ColorWheelTable[breathWheel_];
    }
    // Scales the level by table / 256: level 200 with table value 128 gives 25600 >> 8 = 100.
    const auto brightness =
        static_cast<uint8_t>(light::LevelBrightness(state.brightness) * BreathingTable[breathPosition_] >> 8);
    return {colour, brightness};
}

SyncColor CLightSync::StepStatic()
{
    const LightSyncState state = GetState();
    return {FixedColour(state), light::LevelBrightness(state.brightness)};
}

SyncColor CLightSync::StepBlink(uint32_t now)
{
    const LightSyncState state = GetState();
    // A step count of 3 means 600 ms between toggles.
    if (now - lastToggle_ >= static_cast<uint32_t>(light::SpeedSteps(state.speed)) * 200) {
        blinkOn_ = blinkOn_ != 0 ? 0 : 1;
        lastToggle_ = now;
        // Moves on at both toggles, so lit phases are 28 apart; 182 + 14 = 196 passes the limit
        // and restarts at 0.
        blinkWheel_ = static_cast<uint8_t>(blinkWheel_ + 14);
        if (blinkWheel_ >= 192)
            blinkWheel_ = 0;
    }
    if (blinkOn_ == 0)
        return {};
    return {state.multiColor != 0 ? ColorWheelTable[blinkWheel_] : FixedColour(state),
            light::LevelBrightness(state.brightness)};
}

SyncColor CLightSync::StepColorCycle()
{
    const LightSyncState state = GetState();
    cycleWheel_ = light::StepCyclic(1, 192, cycleWheel_, 1);
    return {ColorWheelTable[cycleWheel_], light::LevelBrightness(state.brightness)};
}

SyncColor CLightSync::StepOff() { return {}; }
