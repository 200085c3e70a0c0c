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

Lanes Load(const uint32_t* pair) {
    Bytes bytes;
    std::memcpy(&bytes, pair, sizeof bytes);
    return __builtin_convertvector(bytes, Lanes);
}

struct Light {
    Lanes tint;
    Lanes strength;
    Lanes fade;
    bool faded;  // scaling by a fade of 255 changes nothing: it is left out, as for most images
};

Light LightOf(uint32_t tint, uint8_t strength, uint8_t fade) {
    const uint16_t r = static_cast<uint16_t>(Red(tint)), g = static_cast<uint16_t>(Green(tint)),
                   b = static_cast<uint16_t>(Blue(tint));
    return {Lanes{b, g, r, 255, b, g, r, 255}, Splat(strength), Splat(fade), fade != 255};
}

// What two image pixels lay over the canvas (already scaled by their alpha) and how much of it
// they keep.
struct Mix {
    Lanes lit;
    Lanes keep;
};

Mix MixOf(Lanes source, const Light& light) {
    const Lanes alpha = __builtin_shuffle(source, Lanes{3, 3, 3, 3, 7, 7, 7, 7});
    const Lanes strong = Div255(alpha * light.strength);
    const Lanes sa = light.faded ? Div255(strong * light.fade) : strong;
    return {Div255(source * light.tint) * sa, Splat(255) - sa};
}

// Two opaque pixels with the mix laid over them.
void Blend(uint32_t* under, const Mix& mix) {
    const Bytes result = __builtin_convertvector(Div255(mix.lit + Load(under) * mix.keep), Bytes);
    std::memcpy(under, &result, sizeof result);
    under[0] |= 0xFF000000u;
    under[1] |= 0xFF000000u;
}

// The row two pixels at a time; mixAt(i, single) gives the mix of pixels i and i + 1, or of
// pixel i alone at the end of an odd row, and clearAt(i, single) whether they lay nothing over it.
template <class MixAt, class ClearAt>
void BlendRow(uint32_t* out, int count, MixAt mixAt, ClearAt clearAt) {
    int i = 0;
    for (; i + 1 < count; i += 2)
        if (!clearAt(i, false)) Blend(out + i, mixAt(i, false));
    if (i < count && !clearAt(i, true)) {
        uint32_t under[2] = {out[i], 0xFF000000u};
        Blend(under, mixAt(i, true));
        out[i] = under[0];
    }
}

}  // namespace

void DrawTintedOverOpaque(uint32_t* out, const uint32_t* pixels, int count, uint32_t tint, uint8_t strength,
                          uint8_t fade) {
    const Light light = LightOf(tint, strength, fade);
    // Clear pixels (a text's gaps between its strokes) leave the pixels under them as they are.
    BlendRow(
        out, count,
        [&](int i, bool single) {
            const uint32_t last[2] = {pixels[i], 0};
            return MixOf(Load(single ? last : pixels + i), light);
        },
        [&](int i, bool single) { return Alpha(pixels[i] | (single ? 0 : pixels[i + 1])) == 0; });
}

void FillTintedOverOpaque(uint32_t* out, int count, uint32_t colour, uint32_t tint, uint8_t strength, uint8_t fade) {
    const uint32_t pair[2] = {colour, colour};
    const Mix mix = MixOf(Load(pair), LightOf(tint, strength, fade));
    BlendRow(out, count, [&](int, bool) { return mix; }, [](int, bool) { return false; });
}

}  // namespace sdl
