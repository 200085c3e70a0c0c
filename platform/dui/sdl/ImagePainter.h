#pragma once
// Draws (a part of) an image into a destination rectangle the way the toolkit's image strings
// ask: stretched, or nine-sliced by corner widths (corners unscaled, edges stretched along the
// edge, the middle stretched or left out as a hole), tiled instead of stretched along x or y,
// faded by a constant alpha, and optionally tinted.
#include <cstdint>

#include "platform/dui/sdl/Canvas.h"
#include "platform/dui/sdl/Rect.h"
#include "platform/dui/sdl/ResampledParts.h"
#include "platform/dui/sdl/Surface.h"

namespace sdl {

struct ImageDrawParams {
    Rect dest;                  // on the canvas
    Rect source;                // in the image; empty: the whole image
    Rect corner;                // left, top, right and bottom corner widths
    uint8_t fade = 255;
    bool hole = false;
    bool xtiled = false;
    bool ytiled = false;
    // A tinted image is multiplied by the tint colour (0x00RRGGBB) and its alpha scaled by the
    // strength (0-255): how a key button shows the colour and brightness of its LED.
    bool tinted = false;
    uint32_t tint = 0xFFFFFF;
    uint8_t strength = 255;
    // Where the image's scaled parts are kept between draws; only for an image that never changes.
    ResampledParts* parts = nullptr;
};

class ImagePainter {
public:
    // Returns false when there is nothing to draw (empty destination or source).
    static bool Draw(Canvas& canvas, const Surface& image, const ImageDrawParams& params);

    // The key buttons' colour word (red | blue << 8 | green << 16) as 0x00RRGGBB.
    static uint32_t DecodeLightColor(uint32_t word);
};

}  // namespace sdl
