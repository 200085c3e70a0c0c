#pragma once
// The payload of WM_COPYDATA kind 1: entry 0 is always 0, entry k (1-499) the magnitude of
// transform bin k, 0 to 8192.
#include <cstdint>

inline constexpr int kSpectrumBins = 500;
inline constexpr int32_t kSpectrumMaximum = 8192;

struct SpectrumFrame {
    int32_t values[kSpectrumBins];
};
static_assert(sizeof(SpectrumFrame) == 2000);
