#pragma once
// The picture a desktop tray shows for the program's icon.
#include <cstdint>
#include <vector>

struct TrayIconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // rows top to bottom, 0xAARRGGBB, straight alpha

    bool Empty() const { return width <= 0 || height <= 0 || argb.size() != static_cast<std::size_t>(width) * height; }
};
