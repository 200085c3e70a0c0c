#include "platform/dui/sdl/TintedRow.h"

#include <bit>
#include <cstring>

#include "platform/dui/sdl/Blend.h"

namespace sdl {
namespace {

// The channels of two pixels as they lie in memory (blue, green, red, alpha on a little-endian
// machine), widened so that a product of two channels fits.
using Lanes = uint16_t __attribute__((vector_size(16)));
using Bytes = uint8_t __attribute__((vector_size(8)));
static_assert(std::endian::native == std::endian::little, "the lanes are laid out for little-endian pixels");

Lanes Div255(Lanes x) {
    const Lanes t = x + 128;
    return (t + (t >> 8)) >> 8;
}

Lanes Splat(uint16_t value) { return Lanes{} + value; }

struct Light {
    Lanes tint;
    Lanes strength;
    Lanes fade;
    bool faded;  // scaling by a fade of 255 changes nothing: it is left out, as for most images
};

// Two pixels, over opaque ones: `under` holds them before and after.
void DrawPair(const uint32_t* pixels, uint32_t* under, const Light& light) {
    Bytes sourceBytes, underBytes;
    std::memcpy(&sourceBytes, pixels, sizeof sourceBytes);
    std::memcpy(&underBytes, under, sizeof underBytes);
    const Lanes source = __builtin_convertvector(sourceBytes, Lanes);
    const Lanes below = __builtin_convertvector(underBytes, Lanes);
    const Lanes alpha = __builtin_shuffle(source, Lanes{3, 3, 3, 3, 7, 7, 7, 7});
    const Lanes strong = Div255(alpha * light.strength);
    const Lanes sa = light.faded ? Div255(strong * light.fade) : strong;
    const Lanes blended = Div255(Div255(source * light.tint) * sa + below * (Splat(255) - sa));
    const Bytes result = __builtin_convertvector(blended, Bytes);
    std::memcpy(under, &result, sizeof result);
    under[0] |= 0xFF000000u;
    under[1] |= 0xFF000000u;
}

}  // namespace

void DrawTintedOverOpaque(uint32_t* out, const uint32_t* pixels, int count, uint32_t tint, uint8_t strength,
                          uint8_t fade) {
    const uint16_t r = static_cast<uint16_t>(Red(tint)), g = static_cast<uint16_t>(Green(tint)),
                   b = static_cast<uint16_t>(Blue(tint));
    const Light light{Lanes{b, g, r, 255, b, g, r, 255}, Splat(strength), Splat(fade), fade != 255};
    int i = 0;
    for (; i + 1 < count; i += 2)
        DrawPair(pixels + i, out + i, light);
    if (i < count) {
        const uint32_t source[2] = {pixels[i], 0};
        uint32_t under[2] = {out[i], 0xFF000000u};
        DrawPair(source, under, light);
        out[i] = under[0];
    }
}

}  // namespace sdl
