#pragma once
// The size of a skin image at 100 %, read from the file without decoding it: a PNG's pixel size,
// or an SVG's width and height (in px or without unit; else its viewBox).
#include <string>

namespace dui {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// False when the file is neither a PNG nor an SVG with a positive size.
bool ReadImageSize(const std::string& path, ImageSize& size);

// Whether the name ends in ".svg" (any case): an image drawn from a vector source.
bool IsVectorImageName(const std::string& name);

}  // namespace dui
