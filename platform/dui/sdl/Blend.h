#pragma once
// Pixel arithmetic on 0xAARRGGBB values with straight (not premultiplied) alpha.
#include <cstdint>

namespace sdl {

constexpr uint32_t Alpha(uint32_t argb) { return argb >> 24; }
constexpr uint32_t Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
constexpr uint32_t Green(uint32_t argb) { return (argb >> 8) & 0xFF; }
constexpr uint32_t Blue(uint32_t argb) { return argb & 0xFF; }
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// x / 255, rounded, for x up to 255 * 255.
constexpr uint32_t Div255(uint32_t x) {
    uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// x * y / 255, rounded.
constexpr uint32_t Mul255(uint32_t x, uint32_t y) { return Div255(x * y); }

// `src` drawn over `dst` with its alpha scaled by `coverage` (0-255).
constexpr uint32_t BlendOver(uint32_t dst, uint32_t src, uint32_t coverage = 255) {
    uint32_t sa = Mul255(Alpha(src), coverage);
    if (sa == 0) return dst;
    if (sa == 255) return src | 0xFF000000u;
    if (Alpha(dst) == 255) {
        // Over an opaque pixel, as on the window's own surface: the same result without dividing.
        const uint32_t keep = 255 - sa;
        auto over = [&](uint32_t s, uint32_t d) { return Div255(s * sa + d * keep); };
        return Argb(255, over(Red(src), Red(dst)), over(Green(src), Green(dst)), over(Blue(src), Blue(dst)));
    }
    uint32_t da = Mul255(Alpha(dst), 255 - sa);
    uint32_t oa = sa + da;
    auto channel = [&](uint32_t s, uint32_t d) { return (s * sa + d * da + oa / 2) / oa; };
    return Argb(oa, channel(Red(src), Red(dst)), channel(Green(src), Green(dst)), channel(Blue(src), Blue(dst)));
}

}  // namespace sdl
