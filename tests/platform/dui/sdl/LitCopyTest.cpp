#include "platform/dui/sdl/LitCopy.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dui/sdl/Blend.h"
#include "platform/dui/sdl/ResampledParts.h"

namespace {

using sdl::Canvas;
using sdl::ImageDrawParams;
using sdl::ImagePainter;
using sdl::LitCopy;
using sdl::Rect;
using sdl::Surface;

// Opaque pixels of a few colours, as under a key's light: a frame of one, a middle of another.
std::vector<uint32_t> Kept(const Rect& place) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < place.Height(); ++y)
        for (int x = 0; x < place.Width(); ++x)
            pixels.push_back(x == 0 || y == 0 || x == place.Width() - 1 || y == place.Height() - 1 ? 0xFF737987 : 0xFF33363F);
    return pixels;
}

// An image with clear, translucent and opaque pixels, as a light with round corners.
Surface Light() {
    Surface image(10, 10);
    image.Fill(0xFFFFFFFF);
    image.SetPixel(0, 0, 0);
    image.SetPixel(9, 0, 0x80FFFFFF);
    image.SetPixel(0, 9, 0x40C0C0C0);
    return image;
}

// What putting the pixels back and drawing the image over them draws.
Surface PutThenDrawn(const Rect& place, const std::vector<uint32_t>& kept, const Surface& image,
                     const ImageDrawParams& params, const Rect& clip) {
    Surface drawn(40, 40);
    drawn.Fill(0xFF102030);
    Canvas canvas(drawn);
    canvas.SetClip(clip);
    canvas.PutOpaquePixels(place, kept.data());
    ImagePainter::Draw(canvas, image, params);
    return drawn;
}

// Drawn from the pairs, tinted, faded, nine-sliced and clipped alike, and again in another tint
// from the same pairs, the pixels are those of putting the copy back and drawing the image.
TEST(LitCopyTest, ItDrawsWhatPuttingTheCopyBackAndDrawingTheImageOverItDraws) {
    struct Case {
        const char* name;
        Rect dest;
        Rect corner;
        uint8_t fade;
        Rect clip;
    };
    const Case cases[] = {
        {"over all of it", {5, 6, 35, 30}, {}, 255, {0, 0, 40, 40}},
        {"nine-sliced over a part", {8, 8, 30, 28}, {3, 3, 3, 3}, 255, {0, 0, 40, 40}},
        {"faded", {5, 6, 35, 30}, {2, 2, 2, 2}, 150, {0, 0, 40, 40}},
        {"clipped", {5, 6, 35, 30}, {3, 3, 3, 3}, 255, {10, 4, 22, 19}},
    };
    const Rect place{5, 6, 35, 30};
    const std::vector<uint32_t> kept = Kept(place);
    const Surface image = Light();
    for (const Case& c : cases) {
        sdl::ResampledParts parts;
        ImageDrawParams params;
        params.dest = c.dest;
        params.corner = c.corner;
        params.fade = c.fade;
        params.tinted = true;
        params.parts = &parts;
        const auto lit = LitCopy::Make(place, kept.data(), image, params);
        ASSERT_NE(lit, nullptr) << c.name;
        for (const auto& [tint, strength] : {std::pair{0x80C040u, 200}, std::pair{0xFF0000u, 255}, std::pair{0x2040FFu, 0}}) {
            params.tint = tint;
            params.strength = static_cast<uint8_t>(strength);
            ASSERT_TRUE(lit->IsFor(image, params));
            Surface drawn(40, 40);
            drawn.Fill(0xFF102030);
            Canvas canvas(drawn);
            canvas.SetClip(c.clip);
            lit->Draw(canvas, params);
            const Surface expected = PutThenDrawn(place, kept, image, params, c.clip);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(drawn.Pixel(x, y), expected.Pixel(x, y)) << c.name << ", tint " << std::hex << tint << std::dec
                                                                      << " at " << x << "," << y;
        }
    }
}

// Pairs are made only for an image inside the copy, and of few enough pairs; they serve only
// the image drawn where they were made for it.
TEST(LitCopyTest, PairsAreMadeForOneImageInsideTheCopyAndOfFewEnoughPairs) {
    const Rect place{0, 0, 30, 30};
    const std::vector<uint32_t> kept = Kept(place);
    const Surface image = Light();
    ImageDrawParams params;
    params.dest = {0, 0, 30, 30};
    const auto lit = LitCopy::Make(place, kept.data(), image, params);
    ASSERT_NE(lit, nullptr);
    ImageDrawParams moved = params;
    moved.dest = {1, 0, 30, 30};
    EXPECT_FALSE(lit->IsFor(image, moved));
    const Surface other = Light();
    EXPECT_FALSE(lit->IsFor(other, params));

    ImageDrawParams outside = params;
    outside.dest = {-1, 0, 30, 30};
    EXPECT_EQ(LitCopy::Make(place, kept.data(), image, outside), nullptr) << "the image reaches past the copy";

    std::vector<uint32_t> many(kept.size());
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = 0xFF000000u | static_cast<uint32_t>(i);
    EXPECT_EQ(LitCopy::Make(place, many.data(), image, params), nullptr) << "a pixel under of its own for each";
}

}  // namespace
