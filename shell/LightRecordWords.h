#pragma once
// A light or music-light record as the words the device and panel setters take, byte 0 lowest.
#include <array>
#include <cstdint>
#include <cstring>

#include "profile/ProfileRecords.h"

inline std::array<uint32_t, 4> LightRecordWords(const LightInfoRecord& record)
{
    std::array<uint32_t, 4> words{};
    std::memcpy(words.data(), &record, sizeof(record));
    return words;
}

inline std::array<uint32_t, 3> AudioRecordWords(const AudioLightRecord& record)
{
    std::array<uint32_t, 3> words{};
    std::memcpy(words.data(), &record, sizeof(record));
    return words;
}
