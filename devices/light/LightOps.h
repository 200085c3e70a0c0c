#pragma once
// Small operations every light engine shares: LED words, the cyclic counter step, the fade of a
// reactive level, and relaxed access to the bytes and words that the light, listener and UI
// threads share without a lock (a frame may mix two settings for one turn; that is accepted).
#include <atomic>
#include <cstdint>
#include <span>
#include <type_traits>

#include "devices/light/LightTables.h"
#include "profile/ProfileRecords.h"

namespace light {

// An LED word: red in bits 0-7, green 8-15, blue 16-23, brightness 24-31.
constexpr uint32_t PackLed(const LightRgb& colour, uint8_t brightness) {
    return static_cast<uint32_t>(colour.Red) | static_cast<uint32_t>(colour.Green) << 8 |
           static_cast<uint32_t>(colour.Blue) << 16 | static_cast<uint32_t>(brightness) << 24;
}
constexpr uint8_t LedComponent(uint32_t word, int shift) { return static_cast<uint8_t>(word >> shift); }

// Forward: value + step modulo 256, 0 when that reaches the period. Backward: value - step modulo
// 256, period - step when that reaches the period (it went below 0).
constexpr uint8_t StepCyclic(uint8_t forward, uint8_t period, uint8_t value, uint8_t step) {
    if (forward != 0) {
        const auto next = static_cast<uint8_t>(value + step);
        return next >= period ? 0 : next;
    }
    const auto next = static_cast<uint8_t>(value - step);
    return next >= period ? static_cast<uint8_t>(period - step) : next;
}

// One fade step of a reactive level; the amount depends on the level and the fade type.
uint8_t DecayedLevel(uint8_t level, int type);

// The light pattern's running marks: levels 0-8 take 255 where the pattern's entry is marked.
void LightPatternKeys(std::span<const uint8_t> pattern, std::span<uint8_t> levels);
// Rotates the pattern by one place: right moves every entry to the next higher index.
void RotatePattern(std::span<uint8_t> pattern, bool right);

// The brightness value of a brightness level; a level past the table counts as the brightest.
constexpr uint8_t LevelBrightness(uint8_t level) {
    return BrightnessTable[level < BrightnessTable.size() ? level : BrightnessTable.size() - 1];
}
constexpr uint8_t SpeedSteps(uint8_t level) {
    return SpeedStepTable[level < SpeedStepTable.size() ? level : SpeedStepTable.size() - 1];
}
// brightness x value / 256.
constexpr uint8_t Scaled(uint8_t brightness, uint8_t value) { return static_cast<uint8_t>(brightness * value / 256); }

// Relaxed atomic access to a plain field shared between threads by design.
template <class T>
T Load(const T& field) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <class T, class U>
void Store(T& field, U value) {
    std::atomic_ref<T>(field).store(static_cast<T>(value), std::memory_order_relaxed);
}

// Replaces some bits of a shared LED word, keeping the others as another thread stores them
// meanwhile (the light thread sets brightness bytes while the UI thread sets colours).
inline void ReplaceBits(uint32_t& word, uint32_t mask, uint32_t bits) {
    std::atomic_ref<uint32_t> shared(word);
    uint32_t current = shared.load(std::memory_order_relaxed);
    while (!shared.compare_exchange_weak(current, (current & ~mask) | (bits & mask), std::memory_order_relaxed)) {
    }
}
inline void SetBrightness(uint32_t& word, uint8_t brightness) {
    ReplaceBits(word, 0xFF000000u, static_cast<uint32_t>(brightness) << 24);
}
inline void SetColour(uint32_t& word, const LightRgb& colour) { ReplaceBits(word, 0x00FFFFFFu, PackLed(colour, 0)); }

// A light setting read or written byte by byte with relaxed atomics.
LightInfoRecord LoadLightInfo(const LightInfoRecord& info);
void StoreLightInfo(LightInfoRecord& info, const LightInfoRecord& value);
void StoreAudioLightInfo(AudioLightRecord& audio, const AudioLightRecord& value);
// A light setting's mode, brightness, speed, colour flag and colour into bytes 1-3 and 5-8 of a
// light state, each byte with a relaxed atomic.
void StoreLightInfoBytes(std::span<uint8_t> state, const LightInfoRecord& info);

}  // namespace light
