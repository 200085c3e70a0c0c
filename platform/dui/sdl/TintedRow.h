#pragma once
// An image's row blended over opaque canvas pixels, as the window's surface has them: what a
// key's light and cap cost at every frame, so it works on two pixels' channels at once. An
// untinted image is one tinted white at full strength.
#include <cstdint>

namespace sdl {

// The same as blending, pixel by pixel, the image pixel multiplied by `tint` (0x00RRGGBB) with
// its alpha scaled by `strength` and by `fade` over `out`, whose pixels must all be opaque.
void DrawTintedOverOpaque(uint32_t* out, const uint32_t* pixels, int count, uint32_t tint, uint8_t strength,
                          uint8_t fade);
// The same for a row of image pixels all of `colour`.
void FillTintedOverOpaque(uint32_t* out, int count, uint32_t colour, uint32_t tint, uint8_t strength, uint8_t fade);

}  // namespace sdl
