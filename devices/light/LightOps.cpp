/*
 * Implements the fade, pattern and record-copy helpers for light data that several threads touch
 * without a lock. Shared bytes go through Load and Store one at a time, so a single byte is never
 * torn, but a whole record or pattern can be seen half updated. The record copies share one field
 * walker per record type, and the caller's function decides which side is accessed atomically.
 */
#include "devices/light/LightOps.h"

#include <algorithm>
#include <utility>

namespace light {

namespace {

// Amount taken off a level of 128+, 64-127, 32-63 and 17-31; levels 1-16 lose 1.
struct FadeAmounts {
    uint8_t from128, from64, from32, from17;
};

// Each amount must stay below the lowest level of its band, or the unsigned result would wrap
// round to a bright level.
constexpr FadeAmounts FadeFor(int type) {
    switch (type) {
    case 0: return {40, 30, 15, 8};
    case 11: return {40, 20, 10, 5};
    case 29: return {35, 10, 5, 2};
    default: return {40, 30, 10, 8};
    }
}

// Calls fn(to.field, from.field) for every byte of a light setting.
template <class Fn>
void ForEachByte(LightInfoRecord& to, const LightInfoRecord& from, Fn fn) {
    // Fields are named one by one, so a byte added to the record must be added here too or the
    // copies will miss it.
    fn(to.SelectItem, from.SelectItem);
    fn(to.Light, from.Light);
    fn(to.Speed, from.Speed);
    fn(to.Fx, from.Fx);
    fn(to.MultiColor, from.MultiColor);
    fn(to.Red, from.Red);
    fn(to.Green, from.Green);
    fn(to.Blue, from.Blue);
    fn(to.Reserved[0], from.Reserved[0]);
    fn(to.Reserved[1], from.Reserved[1]);
    fn(to.Valid, from.Valid);
    fn(to.ZZCCLedMode, from.ZZCCLedMode);
    fn(to.CustomGroup, from.CustomGroup);
    fn(to.OldLedmode, from.OldLedmode);
}

template <class Fn>
void ForEachByte(AudioLightRecord& to, const AudioLightRecord& from, Fn fn) {
    fn(to.AudioMode, from.AudioMode);
    fn(to.BkColorR, from.BkColorR);
    fn(to.BkColorG, from.BkColorG);
    fn(to.BkColorB, from.BkColorB);
    fn(to.FgColorR, from.FgColorR);
    fn(to.FgColorG, from.FgColorG);
    fn(to.FgColorB, from.FgColorB);
    fn(to.SevenColorFlags, from.SevenColorFlags);
    fn(to.ColorTypeFlags, from.ColorTypeFlags);
}

}  // namespace

uint8_t DecayedLevel(uint8_t level, int type) {
    if (level == 0)
        return 0;
    // Type 0 takes 200 through 160, 120, 90, 60, 45, 30, 22 and 14, then down by 1 a call to 0.
    const FadeAmounts fade = FadeFor(type);
    uint8_t amount = 1;
    if (level >= 128)
        amount = fade.from128;
    else if (level >= 64)
        amount = fade.from64;
    else if (level >= 32)
        amount = fade.from32;
    else if (level >= 17)
        amount = fade.from17;
    return static_cast<uint8_t>(level - amount);
}

void LightPatternKeys(std::span<const uint8_t> pattern, std::span<uint8_t> levels) {
    // The shortest of the three bounds the loop, so short spans are accepted. Unmarked levels are
    // left alone and can go on fading.
    const std::size_t marks = std::min<std::size_t>({9, pattern.size(), levels.size()});
    for (std::size_t i = 0; i < marks; ++i)
        if (Load(pattern[i]) != 0)
            Store(levels[i], 255);
}

void RotatePattern(std::span<uint8_t> pattern, bool right) {
    const std::size_t n = pattern.size();
    // An empty pattern must leave here, since n - 1 would wrap to a huge index.
    if (n == 0)
        return;
    if (right) {
        const uint8_t last = Load(pattern[n - 1]);
        // Walking from the top down reads each entry before it is overwritten: 1, 2, 3 becomes 3,
        // 1, 2. The left turn walks upwards for the same reason and gives 2, 3, 1.
        for (std::size_t i = n - 1; i > 0; --i)
            Store(pattern[i], Load(pattern[i - 1]));
        Store(pattern[0], last);
    } else {
        const uint8_t first = Load(pattern[0]);
        for (std::size_t i = 0; i + 1 < n; ++i)
            Store(pattern[i], Load(pattern[i + 1]));
        Store(pattern[n - 1], first);
    }
}

LightInfoRecord LoadLightInfo(const LightInfoRecord& info) {
    LightInfoRecord copy;
    // Only the source is shared; the copy is local until it is returned.
    ForEachByte(copy, info, [](uint8_t& to, const uint8_t& from) { to = Load(from); });
    return copy;
}

void StoreLightInfo(LightInfoRecord& info, const LightInfoRecord& value) {
    ForEachByte(info, value, [](uint8_t& to, const uint8_t& from) { Store(to, from); });
}

void StoreAudioLightInfo(AudioLightRecord& audio, const AudioLightRecord& value) {
    ForEachByte(audio, value, [](uint8_t& to, const uint8_t& from) { Store(to, from); });
}

void StoreLightInfoBytes(std::span<uint8_t> state, const LightInfoRecord& info) {
    // Bytes 0 and 4 keep their values, and Fx is not passed on. Span indexing is unchecked, so the
    // state must hold at least nine bytes.
    const std::pair<std::size_t, uint8_t> stateBytes[] = {{1, info.SelectItem}, {2, info.Light},  {3, info.Speed},
                                                          {5, info.MultiColor}, {6, info.Red},    {7, info.Green},
                                                          {8, info.Blue}};
    for (const auto& [index, value] : stateBytes)
        Store(state[index], value);
}

}  // namespace light
