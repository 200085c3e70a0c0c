#pragma once
// Playback of a custom light effect: a list of steps, each a light setting shown for its time
// by one of five step renderers. Every device kind has one player state, shared by all device
// objects of that kind for the life of the program.
#include <cstdint>
#include <mutex>
#include <vector>

#include "profile/ProfileRecords.h"

// A device's effect list with its position and length, all guarded by its effect-list lock.
struct EffectListRef {
    std::recursive_mutex& lock;
    std::vector<LedEffectStep>& steps;
    int& position;
    int& length;
};

struct EffectPlayerState {
    // Held for a whole player call: the device objects of one kind play from their own threads.
    std::mutex guard;
    bool started = false;
    uint32_t stepStart = 0;   // tick count when the current step began
    LightInfoRecord step;     // the current step's light setting
    uint32_t duration = 0;    // the current step's time in milliseconds
    int32_t turnCount = 0;    // calls since the last frame of a paced renderer
    int32_t phase = 0;        // the renderers' running position
    bool blinkOn = false;
    uint32_t lastToggle = 0;
    uint8_t blinkHue = 0;
};

enum class LightDeviceKind { Keyboard, Mouse, Headset, MousePad };

// The player state of a device kind.
EffectPlayerState& EffectPlayerFor(LightDeviceKind kind);

// One player call: shows the current step and moves on when its time is up. deviceSpeed is the
// device's own speed level, which paces the blink renderer.
void PlayEffectList(EffectPlayerState& player, const EffectListRef& list, std::vector<uint32_t>& leds,
                    uint8_t deviceSpeed);

// The step renderers, over the player's step copy and phase; each writes every LED.
void EffectListStepBreathing(const EffectPlayerState& player, std::vector<uint32_t>& leds);
void EffectListStepStatic(const EffectPlayerState& player, std::vector<uint32_t>& leds);
void EffectListStepBlink(EffectPlayerState& player, std::vector<uint32_t>& leds, uint8_t deviceSpeed);
void EffectListStepWave(const EffectPlayerState& player, std::vector<uint32_t>& leds);
void EffectListStepWheelColor(const EffectPlayerState& player, std::vector<uint32_t>& leds);
