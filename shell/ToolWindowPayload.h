#pragma once
// What the program answers a companion tool's WM_TOOLWND_QUERY_MSG with: the device tabs it
// supports, as 256 little-endian 32-bit integers.
#include <array>
#include <cstddef>

inline constexpr std::size_t kToolWindowPayloadBytes = 1024;
using ToolWindowPayload = std::array<unsigned char, kToolWindowPayloadBytes>;

// 2, 3, 0, 2, the row count n of the device-tab table, then each row's vendor id, product id
// and device kind; zero after that.
ToolWindowPayload BuildToolWindowPayload();
