/*
 * Checks how images reach the canvas, pixel by pixel, and how they are kept. ImagePainter takes a
 * Surface and a set of ImageDrawParams and draws through a Canvas onto a second Surface. Its
 * faster routes and the parts kept in ResampledParts are held against a plain result, either a
 * fresh draw or a blend computed in the test. The remaining tests cover which parts are dropped
 * when the budget is passed, and how ImageCache finds images by name, mask colour, scale and
 * folder.
 */
#include "platform/dui/sdl/ImagePainter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/dui/sdl/Blend.h"
#include "platform/dui/sdl/ImageCache.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sdl::Canvas;
using sdl::ImageDrawParams;
using sdl::ImagePainter;
using sdl::Rect;
using sdl::Surface;

// Colours are 32-bit values with alpha in the top byte, then red, green and blue.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// A 9 x 9 image: a red frame 3 pixels wide around a blue 3 x 3 middle.
Surface FramedImage() {
    // Three equal bands each way make slicing easy to follow: with corners of 3, each of the nine
    // parts has a single colour.
    Surface image(9, 9);
    image.Fill(kRed);
    for (int y = 3; y < 6; ++y)
        for (int x = 3; x < 6; ++x) image.SetPixel(x, y, kBlue);
    return image;
}

// The canvas draws onto target, so target has to be declared first to exist when the canvas is
// made.
struct ImagePainterTest : ::testing::Test {
    Surface target{40, 40};
    Canvas canvas{target};
    // Opaque white is none of the image's colours, so a pixel that was not drawn can be
    // recognised.
    void SetUp() override { target.Fill(kWhite); }
};

TEST_F(ImagePainterTest, NineSliceKeepsCornersUnscaledAndStretchesTheMiddle) {
    Surface image = FramedImage();
    // No source is set in this test, and the whole image is drawn.
    ImageDrawParams params;
    params.dest = {0, 0, 30, 30};
    // The corners stay 3 pixels wide, so the 3-pixel middle is stretched over 30 - 3 - 3 = 24
    // pixels, from 3 up to but not including 27.
    params.corner = {3, 3, 3, 3};
    ASSERT_TRUE(ImagePainter::Draw(canvas, image, params));
    EXPECT_EQ(target.Pixel(2, 2), kRed) << "corner";
    EXPECT_EQ(target.Pixel(3, 3), kBlue) << "middle starts right after the corner";
    EXPECT_EQ(target.Pixel(26, 26), kBlue) << "middle ends right before the far corner";
    EXPECT_EQ(target.Pixel(27, 27), kRed);
    EXPECT_EQ(target.Pixel(15, 1), kRed) << "top edge";
    // Right and bottom edges are exclusive: a destination ending at 30 has 29 as its last pixel.
    EXPECT_EQ(target.Pixel(30, 30), kWhite) << "nothing beyond the destination";
}

TEST_F(ImagePainterTest, StretchedWithoutCornersTheFrameGrows) {
    Surface image = FramedImage();
    ImageDrawParams params;
    // 36 / 9 = 4, so the frame covers 0 to 11 and the blue middle 12 to 23. With corners of 3,
    // pixel 8 would be blue.
    params.dest = {0, 0, 36, 36};
    ImagePainter::Draw(canvas, image, params);
    EXPECT_EQ(target.Pixel(8, 8), kRed) << "the 3-pixel frame is 12 pixels wide at 4x";
    EXPECT_EQ(target.Pixel(18, 18), kBlue);
}

TEST_F(ImagePainterTest, HoleLeavesTheMiddleOut) {
    Surface image = FramedImage();
    ImageDrawParams params;
    params.dest = {0, 0, 30, 30};
    params.corner = {3, 3, 3, 3};
    // The middle is skipped and not cleared, so what the canvas held before shows through.
    params.hole = true;
    ImagePainter::Draw(canvas, image, params);
    EXPECT_EQ(target.Pixel(15, 15), kWhite);
    EXPECT_EQ(target.Pixel(15, 1), kRed);
}

TEST_F(ImagePainterTest, SourcePicksAPartAndTilingRepeatsIt) {
    // Columns 0, 2 and 3 are red and only column 1 is green. Were the source ignored, column 3
    // would come out red where green is expected.
    Surface image(4, 2);
    image.Fill(kRed);
    image.SetPixel(1, 0, kGreen);
    image.SetPixel(1, 1, kGreen);
    ImageDrawParams params;
    params.dest = {0, 0, 8, 2};
    params.source = {0, 0, 2, 2};  // red, green
    params.xtiled = true;
    params.ytiled = true;
    ImagePainter::Draw(canvas, image, params);
    // The two source columns repeat four times over 8 pixels, so odd columns are green.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(target.Pixel(x, 1), x % 2 ? kGreen : kRed) << x;
    EXPECT_EQ(target.Pixel(8, 1), kWhite);
}

TEST_F(ImagePainterTest, FadeAndTransparentPixelsBlend) {
    Surface image(2, 2);
    image.Fill(0xFF000000);
    // One pixel is fully transparent and must leave the canvas as it was, whatever the fade.
    image.SetPixel(1, 1, 0);
    ImageDrawParams params;
    params.dest = {0, 0, 2, 2};
    params.fade = 128;
    ImagePainter::Draw(canvas, image, params);
    // Black at 128 of 255 leaves 255 - 128 = 127 of the white, which is 0x7F in each channel.
    EXPECT_EQ(target.Pixel(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(target.Pixel(1, 1), kWhite);
}

TEST_F(ImagePainterTest, TintMultipliesByTheLightColourAndStrength) {
    Surface image(4, 4);
    image.Fill(kWhite);
    target.Fill(0xFF000000);
    ImageDrawParams params;
    params.dest = {0, 0, 4, 4};
    params.tinted = true;
    // The packed value is 0x8040FF, with green and blue in swapped places. Decoded, it has red
    // 0xFF, green 0x80 and blue 0x40, and a white image over black shows exactly that as
    // 0xFFFF8040.
    params.tint = ImagePainter::DecodeLightColor(0x0000FF | 0x40 << 8 | 0x80 << 16);  // red | blue << 8 | green << 16
    params.strength = 255;
    ImagePainter::Draw(canvas, image, params);
    EXPECT_EQ(target.Pixel(1, 1), 0xFFFF8040u);
    // Strength scales the alpha of the image and not its colour, so at 0 the canvas stays as it is
    // and is not painted black.
    params.strength = 0;
    target.Fill(0xFF000000);
    ImagePainter::Draw(canvas, image, params);
    EXPECT_EQ(target.Pixel(1, 1), 0xFF000000u) << "strength 0 shows nothing";
}

TEST_F(ImagePainterTest, EmptyDestinationOrSourceDrawsNothing) {
    Surface image = FramedImage();
    // The destination is left at its default, which is empty.
    ImageDrawParams params;
    EXPECT_FALSE(ImagePainter::Draw(canvas, image, params));
    params.dest = {0, 0, 10, 10};
    // This part lies wholly outside the 9 x 9 image, so nothing is left to sample once it is cut
    // to the image.
    params.source = {20, 20, 30, 30};
    EXPECT_FALSE(ImagePainter::Draw(canvas, image, params));
    EXPECT_EQ(target.Pixel(5, 5), kWhite);
}

// An image with every pixel different and some half transparent, so any misplaced or
// differently sampled pixel shows.
Surface GradientImage(int width, int height) {
    // Alpha is 96 where x + y is a multiple of 3 and 255 elsewhere, so pixel (0, 0) is translucent
    // and (1, 0) opaque. The channels grow at different rates, which makes swapped axes or
    // channels visible.
    Surface image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, sdl::Argb((x + y) % 3 ? 255 : 96, 20 * x % 256, 30 * y % 256, (x * y) % 256));
    return image;
}

// Scaled parts drawn from the kept resampled parts are the pixels the painter samples without
// them: stretched, shrunk, nine-sliced, tiled, tinted, faded, clipped, and drawn a second time;
// of an image with every pixel different and of one whose parts are each of one colour.
TEST_F(ImagePainterTest, KeptScaledPartsDrawThePixelsOfAFreshResample) {
    // A corner of {} means plain scaling without slices, and the clip is in canvas pixels.
    struct Case {
        const char* name;
        sdl::Rect dest;
        sdl::Rect corner;
        bool xtiled;
        bool tinted;
        uint8_t fade;
        sdl::Rect clip;
    };
    const Case cases[] = {
        {"stretched", {1, 2, 38, 31}, {}, false, false, 255, {0, 0, 40, 40}},
        {"shrunk", {3, 3, 9, 8}, {}, false, false, 255, {0, 0, 40, 40}},
        {"nine-sliced", {0, 0, 37, 25}, {2, 3, 4, 2}, false, false, 255, {0, 0, 40, 40}},
        {"tiled along x", {0, 0, 35, 22}, {2, 2, 2, 2}, true, false, 255, {0, 0, 40, 40}},
        {"tinted and faded", {2, 1, 30, 36}, {}, false, true, 170, {0, 0, 40, 40}},
        {"clipped", {1, 2, 38, 31}, {3, 3, 3, 3}, false, true, 255, {5, 7, 21, 19}},
        // As the middle of a framed picture at 150 %, mostly outside the canvas.
        {"larger than a page", {-300, -200, 940, 300}, {3, 3, 3, 3}, false, false, 255, {0, 0, 40, 40}},
    };
    // The second image gives slices of one colour where the corners match its frame, the first
    // gives none.
    const Surface images[] = {GradientImage(11, 9), FramedImage()};
    for (const Surface& image : images) {
        for (const Case& c : cases) {
            ImageDrawParams params;
            params.dest = c.dest;
            params.corner = c.corner;
            params.xtiled = c.xtiled;
            params.tinted = c.tinted;
            params.tint = 0x80C040;
            params.strength = 200;
            params.fade = c.fade;
            // The reference is drawn with no kept parts set, on a background whose channels all
            // differ.
            Surface fresh(40, 40);
            fresh.Fill(0xFF102030);
            Canvas freshCanvas(fresh);
            freshCanvas.SetClip(c.clip);
            ImagePainter::Draw(freshCanvas, image, params);

            // Each case starts with an empty store, so the first pass has to resample and the
            // second can draw from what the first one kept.
            sdl::ResampledParts parts;
            params.parts = &parts;
            for (int pass = 0; pass < 2; ++pass) {
                Surface kept(40, 40);
                kept.Fill(0xFF102030);
                Canvas keptCanvas(kept);
                keptCanvas.SetClip(c.clip);
                ImagePainter::Draw(keptCanvas, image, params);
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x)
                        ASSERT_EQ(kept.Pixel(x, y), fresh.Pixel(x, y)) << c.name << " of image " << (&image - images) << ", pass " << pass
                            << " at " << x << "," << y;
            }
            // Without this check the comparison would also pass if nothing were ever kept and both
            // passes resampled afresh.
            EXPECT_GT(parts.KeptPixels(), 0u) << c.name;
        }
    }
}

// Over a canvas all opaque a row is drawn by faster routes than over one with a clear pixel,
// and a row of one colour faster still, and clear image pixels are passed over: all give what
// blending each pixel by itself gives, whatever the row's length (odd ones end on a single
// pixel) and whichever channel the tint or the canvas holds.
TEST_F(ImagePainterTest, EveryRowDrawsWhatBlendingEachPixelGives) {
    // Gradient mixes opaque and translucent pixels, OneColour is opaque throughout, and
    // WithClearPixels adds fully transparent ones to the gradient.
    enum class Image { Gradient, OneColour, WithClearPixels };
    struct Case {
        const char* name;
        bool tinted;
        uint8_t fade;
        Image image;
        bool clearPixel;  // one pixel of every canvas row
        int width;
    };
    const Case cases[] = {
        {"tinted over an opaque canvas", true, 255, Image::Gradient, false, 11},
        {"tinted and faded over an opaque canvas", true, 170, Image::Gradient, false, 11},
        {"tinted, one pixel wide", true, 255, Image::Gradient, false, 1},
        {"tinted over a canvas with a clear pixel", true, 170, Image::Gradient, true, 11},
        {"an image of one colour tinted over an opaque canvas", true, 255, Image::OneColour, false, 11},
        {"an image of one colour tinted and faded over an opaque canvas", true, 170, Image::OneColour, false, 10},
        {"untinted over an opaque canvas", false, 255, Image::Gradient, false, 11},
        {"an opaque image over an opaque canvas", false, 255, Image::OneColour, false, 10},
        {"an opaque image faded over a canvas with a clear pixel", false, 120, Image::OneColour, true, 11},
        {"an image with clear pixels (two side by side, one beside a drawn one, one alone) tinted over an opaque canvas",
         true, 255, Image::WithClearPixels, false, 11},
    };
    // Red 0x80, green 0xC0 and blue 0x40 are all different, so a tint applied to the wrong channel
    // changes the result.
    constexpr uint32_t kTint = 0x80C040;
    constexpr uint8_t kStrength = 200;
    for (const Case& c : cases) {
        Surface image = GradientImage(c.width, 9);
        if (c.image == Image::OneColour)
            image.Fill(0xFF4080C0);
        // The loop runs for one kind of image only. In row 0 of an 11-pixel image it clears x = 0,
        // 1, 6 and 7 by the first rule, then 4 and the last column, 10. That leaves runs of one
        // and two drawn pixels between the clear ones.
        for (int y = 0; c.image == Image::WithClearPixels && y < 9; ++y)
            for (int x = 0; x < c.width; ++x)
                if ((x / 2 + y) % 3 == 0 || x == 4 || x == c.width - 1) image.SetPixel(x, y, 0x00FFFFFF);
        // Gives the canvas as it was before drawing. It serves both to fill the canvas and to work
        // out the expected result, so no copy has to be kept. The clear pixel sits on the
        // diagonal, which puts one in each of the 9 rows of an 11-pixel canvas.
        const auto canvasPixel = [&](int x, int y) {
            return sdl::Argb(c.clearPixel && x == y ? 0 : 255, 25 * x % 256, 40 * y % 256, 7 * x * y % 256);
        };
        Surface drawn(c.width, 9);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < c.width; ++x) drawn.SetPixel(x, y, canvasPixel(x, y));
        Canvas drawnCanvas(drawn);
        ImageDrawParams params;
        // The destination has the size of the image, so nothing is scaled and image pixel (x, y)
        // lands on canvas pixel (x, y).
        params.dest = {0, 0, c.width, 9};
        params.tinted = c.tinted;
        params.tint = kTint;
        params.strength = kStrength;
        params.fade = c.fade;
        ImagePainter::Draw(drawnCanvas, image, params);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < c.width; ++x) {
                // The expected pixel is worked out step by step: the tint multiplies each colour
                // channel, the strength multiplies alpha, and the fade is applied in the blend. An
                // image alpha of 96 at strength 200 becomes 96 * 200 / 255, about 75.
                uint32_t source = image.Pixel(x, y);
                if (c.tinted)
                    source = sdl::Argb(sdl::Mul255(sdl::Alpha(source), kStrength),
                                       sdl::Mul255(sdl::Red(source), sdl::Red(kTint)),
                                       sdl::Mul255(sdl::Green(source), sdl::Green(kTint)),
                                       sdl::Mul255(sdl::Blue(source), sdl::Blue(kTint)));
                ASSERT_EQ(drawn.Pixel(x, y), sdl::BlendOver(canvasPixel(x, y), source, c.fade))
                    << c.name << " at " << x << "," << y;
            }
    }
}

// A clip widened past an opaque fill may hold clear pixels: an image drawn over both blends over
// each as blending it pixel by pixel does, from kept parts or not.
TEST_F(ImagePainterTest, AnImageDrawnPastTheOpaqueFillBlendsOverTheClearPixelsThere) {
    // Drawn at its own size from 10 to 29, the image lies half over the filled columns and half
    // over the clear ones.
    const Surface image = GradientImage(20, 20);
    for (const bool kept : {false, true}) {
        Surface drawn(40, 40);
        drawn.Fill(0);
        Canvas canvas(drawn);
        // The fill covers the whole clip at this moment, but only the left half of the surface.
        canvas.SetClip({0, 0, 20, 40});
        canvas.FillRect({0, 0, 20, 40}, 0xFF102030);
        // Widening the clip brings columns 20 to 39 back in, and these still have alpha 0. What
        // held for the narrower clip, that every pixel is opaque, no longer holds.
        canvas.SetClip({0, 0, 40, 40});
        sdl::ResampledParts parts;
        ImageDrawParams params;
        params.dest = {10, 10, 30, 30};
        params.tinted = true;
        params.tint = 0x80C040;
        params.strength = 200;
        // Both routes must give the same pixels: one through a store of kept parts, the other with
        // none.
        params.parts = kept ? &parts : nullptr;
        ImagePainter::Draw(canvas, image, params);
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x) {
                const uint32_t source = image.Pixel(x - 10, y - 10);
                const uint32_t tinted = sdl::Argb(sdl::Mul255(sdl::Alpha(source), 200), sdl::Mul255(sdl::Red(source), 0x80),
                                                  sdl::Mul255(sdl::Green(source), 0xC0), sdl::Mul255(sdl::Blue(source), 0x40));
                // The background is the fill left of column 20 and fully clear from there on.
                ASSERT_EQ(drawn.Pixel(x, y), sdl::BlendOver(x < 20 ? 0xFF102030 : 0, tinted))
                    << (kept ? "kept" : "fresh") << " at " << x << "," << y;
            }
    }
}

// A part counts with the size in its key, not that of the surface handed over. That lets 1 x 1
// surfaces stand for parts of 1024 x 1024, or 1048576 pixels, and the test needs little memory.
TEST(ResampledPartsTest, TheLeastRecentlyDrawnPartsGoOnceTheBudgetIsPassed) {
    const Surface image = GradientImage(4, 4);
    sdl::ResampledParts parts;
    // Parts of a quarter of the budget each: four fit, a fifth pushes out the least recent.
    constexpr int kSide = 1024;
    static_assert(std::size_t{kSide} * kSide * 4 == sdl::ResampledParts::kBudgetPixels);
    // The keys differ only in the width of the source rectangle, n + 1, which is enough to make
    // them separate parts.
    auto key = [&](int n) { return sdl::ResampledParts::Key{&image, {0, 0, n + 1, 4}, kSide, kSide, false, false}; };
    for (int n = 0; n < 4; ++n)
        parts.Keep(key(n), Surface(1, 1));
    // Finding a part counts as using it. The order from oldest to newest is now 1, 2, 3, 0, so
    // part 1 is the next to go.
    ASSERT_NE(parts.Find(key(0)), nullptr) << "part 0 is now the most recent";
    parts.Keep(key(3), Surface(1, 1));
    parts.Keep(key(3), Surface(1, 1));
    EXPECT_EQ(parts.KeptPixels(), sdl::ResampledParts::kBudgetPixels) << "keeping a part again replaces it";
    // The source height of 1 makes this key differ from key(0), which has 4. It is the fifth part,
    // so one has to leave.
    parts.Keep({&image, {0, 0, 1, 1}, kSide, kSide, false, false}, Surface(1, 1));
    EXPECT_EQ(parts.Find(key(1)), nullptr) << "the least recently drawn went";
    EXPECT_NE(parts.Find(key(0)), nullptr);
    EXPECT_NE(parts.Find(key(2)), nullptr);
    // Dropping one part was enough: four remain and fill the budget exactly.
    EXPECT_EQ(parts.KeptPixels(), sdl::ResampledParts::kBudgetPixels);
    parts.Clear();
    EXPECT_EQ(parts.Find(key(0)), nullptr);
    EXPECT_EQ(parts.KeptPixels(), 0u);
}

TEST(ImageCacheTest, LoadsOncePerMaskAndRemembersMissingFiles) {
    testsupport::ScopedUserFolders folders;
    // Two pixels of the mask colour around a red one show that masking touches only the pixels
    // that match.
    Surface image(3, 1);
    image.SetPixel(0, 0, 0xFFFF00FF);
    image.SetPixel(1, 0, kRed);
    image.SetPixel(2, 0, 0xFFFF00FF);
    ASSERT_TRUE(image.SaveAsPng(folders.Root() + "/masked.png"));

    sdl::ImageCache cache(folders.Root());
    const Surface* plain = cache.Get("masked.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Width(), 3);
    // Without a mask the same file keeps its magenta pixels, so the masked image loaded below must
    // be a separate entry.
    EXPECT_EQ(plain->Pixel(0, 0), 0xFFFF00FFu);
    EXPECT_EQ(cache.Get("masked.png"), plain) << "cached";

    const Surface* masked = cache.Get("masked.png", 0xFFFF00FF);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(sdl::Alpha(masked->Pixel(0, 0)), 0u) << "the mask colour is transparent";
    EXPECT_EQ(masked->Pixel(1, 0), kRed);

    EXPECT_EQ(cache.Get("missing.png"), nullptr);
    EXPECT_EQ(cache.Get(""), nullptr);
    // With the file gone, a second load would fail, so an image can only come from the cache.
    testsupport::RemoveTree(folders.Root() + "/masked.png");
    EXPECT_NE(cache.Get("masked.png"), nullptr) << "still cached";
}

TEST(ImageCacheTest, AnSvgIsRenderedSharpAtTheWindowsScaleAndKeptPerScale) {
    sdl::ImageCache cache(testsupport::TestDataPath("dui/sdl"));
    const Surface* normal = cache.Get("img/frame.svg");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->Width(), 8);
    EXPECT_EQ(normal->Height(), 8);
    // 144 is one and a half times the normal 96, so the 8-pixel drawing becomes 12 pixels wide.
    const Surface* large = cache.Get("img/frame.svg", 0, 144);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(large->Width(), 12);
    ASSERT_EQ(large->Height(), 12);
    // The blue middle (2-6 at 100 %) covers 3-9 at 150 %, with no blur at its edges.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(large->Pixel(x, 6), x >= 3 && x < 9 ? kBlue : kRed) << "x " << x;
    EXPECT_EQ(cache.Get("img/frame.svg", 0, 144), large) << "cached per scale";
    // Rendering the larger one must not replace the image for the normal scale.
    EXPECT_EQ(cache.Get("img/frame.svg"), normal);

    const Surface* bitmap = cache.Get("img/frame.png");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(cache.Get("img/frame.png", 0, 144), bitmap) << "a bitmap has one size at every scale";
    EXPECT_EQ(cache.Get("img/missing.svg", 0, 144), nullptr);
}

// An image found by its wide name is the one its name finds, per mask and scale, and follows the
// folder and a clearing as the name does.
TEST(ImageCacheTest, AWideNameFindsTheImageItsNameFindsUntilTheImagesChange) {
    testsupport::ScopedUserFolders folders;
    const std::string first = folders.Root() + "/first", second = folders.Root() + "/second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    // Both folders hold the same name with different widths, so an image left over from the other
    // folder gives itself away.
    ASSERT_TRUE(Surface(1, 1).SaveAsPng(first + "/a.png"));
    ASSERT_TRUE(Surface(2, 1).SaveAsPng(second + "/a.png"));

    sdl::ImageCache cache(testsupport::TestDataPath("dui/sdl"));
    const struct {
        const wchar_t* wide;
        const char* name;
        uint32_t mask;
        int dpi;
    } cases[] = {
        {L"img/frame.svg", "img/frame.svg", 0, 96},
        {L"img/frame.svg", "img/frame.svg", 0, 144},
        {L"img/frame.svg", "img/frame.svg", 0xFFFF0000, 144},
        {L"img/frame.png", "img/frame.png", 0xFFFF0000, 96},
        {L"img/missing.png", "img/missing.png", 0, 96},
    };
    for (const auto& c : cases) {
        // The wide name is asked first, so it has to load the image itself and cannot lean on an
        // earlier lookup by the plain name. For the missing file both give null.
        const Surface* wide = cache.Get(std::wstring_view(c.wide), c.mask, c.dpi);
        EXPECT_EQ(wide, cache.Get(c.name, c.mask, c.dpi)) << c.name << " " << c.mask << " " << c.dpi;
        EXPECT_EQ(cache.Get(std::wstring_view(c.wide), c.mask, c.dpi), wide) << c.name;
    }

    cache.SetFolder(first);
    const Surface* before = cache.Get(std::wstring_view(L"a.png"));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Width(), 1);
    // The wide name was already found in the first folder, so that remembered result must not
    // survive the switch.
    cache.SetFolder(second);
    const Surface* after = cache.Get(std::wstring_view(L"a.png"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Width(), 2) << "the other folder's image";
    cache.Clear();
    // Equal pointers mean that both names lead to the same entry again.
    EXPECT_EQ(cache.Get(std::wstring_view(L"a.png")), cache.Get("a.png")) << "after a clearing";
}

TEST(SurfaceTest, SavesAsPngAndReportsFailure) {
    testsupport::ScopedUserFolders folders;
    Surface image(2, 2);
    // Half transparent with a different value in each channel: getting it back exactly shows that
    // neither saving nor loading multiplies the colour by its alpha or swaps channels.
    image.SetPixel(1, 0, 0x80123456);
    ASSERT_TRUE(image.SaveAsPng(folders.Root() + "/out.png"));
    sdl::ImageCache cache(folders.Root());
    const Surface* loaded = cache.Get("out.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Pixel(1, 0), 0x80123456u);
    std::string error;
    // Missing folders are not created. The call returns false and fills in the message, which is
    // optional, as the call above does without it.
    EXPECT_FALSE(image.SaveAsPng(folders.Root() + "/no/such/folder/out.png", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
