#pragma once
// The factory code (function type, parameter 1, parameter 2) of each of the mouse's eleven keys,
// by which a key's position in the device's key table is found.
#include <array>
#include <cstdint>
#include <map>

inline constexpr int kMouseKeyCount = 11;
// A key without a position on the device.
inline constexpr int kNoKeyPosition = 170;

inline constexpr std::array<std::array<std::uint8_t, 3>, kMouseKeyCount> MouseDefaultKeyTable = {{
    {0x10, 0x01, 0},     // left button
    {0x10, 0x02, 0},     // right button
    {0x10, 0x04, 0},     // middle button
    {0x10, 0x10, 0},     // forward button
    {0x10, 0x08, 0},     // back button
    {0x13, 1, 0},        // DPI function 1
    {0x13, 2, 0},        // DPI function 2
    {0x13, 3, 0},        // DPI function 3
    {0xA0, 27, 0},       // device function 0xA0
    {0x16, 0x90, 1},     // device function 0x16
    {0x14, 0x78, 2},     // fire
}};

// Key index -> device position: positions 0..positions-1 start at 170; key j whose factory code
// stands first at position k gets k; a key not found keeps 170 (no entry beyond the positions).
// The position count is cut to what the image holds (3 bytes a position).
std::map<int, int> MouseKeyPositions(const std::uint8_t* image, int imageSize, int positions);
