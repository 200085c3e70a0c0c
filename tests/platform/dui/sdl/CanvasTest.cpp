/*
 * Draws shapes on a small white surface and probes single pixels to see what was covered, what was
 * left alone and what was blended at the edges. Each test gets its own Surface with a Canvas
 * drawing on it, and the shapes pass through the canvas's clip. Later tests check when the canvas
 * may take its clip for opaque, and compare the blending function with exact arithmetic.
 */
#include "platform/dui/sdl/Canvas.h"

#include <gtest/gtest.h>

#include "platform/dui/sdl/Blend.h"

namespace {

using sdl::Canvas;
using sdl::Rect;
using sdl::Surface;

// Colours are 32-bit values with alpha in the top byte, then red, green and blue.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

struct CanvasTest : ::testing::Test {
    // Must stay above canvas: members are built in this order, and the canvas is built from the
    // surface.
    Surface surface{40, 40};
    Canvas canvas{surface};
    void SetUp() override { surface.Fill(kWhite); }
};

TEST_F(CanvasTest, FillBlendsByAlpha) {
    // Half black has alpha 128, so white keeps (255 * 127) / 255 = 127, which is 7F in each
    // channel, and the surface stays opaque.
    struct Case {
        uint32_t color;
        uint32_t expected;
    } cases[] = {
        {0xFFFF0000, 0xFFFF0000},  // opaque
        {0x00FF0000, 0xFFFFFFFF},  // fully transparent
        {0x80000000, 0xFF7F7F7F},  // half black over white
    };
    for (const auto& c : cases) {
        // Starts white again, or a translucent colour would blend over the case before it.
        surface.Fill(kWhite);
        canvas.FillRect({10, 10, 20, 20}, c.color);
        EXPECT_EQ(surface.Pixel(10, 10), c.expected) << std::hex << c.color;
        EXPECT_EQ(surface.Pixel(19, 19), c.expected);
        EXPECT_EQ(surface.Pixel(20, 20), kWhite) << "right and bottom are exclusive";
        EXPECT_EQ(surface.Pixel(9, 10), kWhite);
    }
}

TEST_F(CanvasTest, TranslucentFillOverTransparentKeepsItsColour) {
    // With nothing underneath, the colour must come out with its own alpha and full blue, not
    // darkened towards black.
    surface.Fill(0);
    canvas.FillRect({0, 0, 4, 4}, 0x400000FF);
    EXPECT_EQ(surface.Pixel(1, 1), 0x400000FFu);
}

TEST_F(CanvasTest, ClipLimitsEveryPrimitive) {
    canvas.SetClip({0, 0, 20, 40});
    canvas.FillRect({10, 10, 30, 30}, kRed);
    // Starts inside the clip and reaches past it like the rectangle, so a primitive that ignored
    // the clip would colour pixel 20,15.
    canvas.FillEllipse(10, 10, 20, 20, kRed);
    EXPECT_EQ(surface.Pixel(19, 15), kRed);
    EXPECT_EQ(surface.Pixel(20, 15), kWhite);
    {
        // Narrows the clip for this block only; leaving it brings back the clip set before.
        Canvas::ClipScope scope(canvas, {0, 0, 5, 5});
        EXPECT_EQ(canvas.Clip(), (Rect{0, 0, 5, 5}));
    }
    EXPECT_EQ(canvas.Clip(), (Rect{0, 0, 20, 40}));
    canvas.SetClip({-10, -10, 100, 100});
    EXPECT_EQ(canvas.Clip(), (Rect{0, 0, 40, 40})) << "the clip stays on the surface";
}

TEST_F(CanvasTest, BorderIsDrawnInsideTheRectangle) {
    canvas.DrawRect({5, 5, 25, 25}, 2, kRed);
    // A border of 2 covers columns and rows 5 to 6 and 23 to 24. The next list takes the
    // neighbours on both sides: 4 and 25 outside, 7 and 22 inside.
    for (auto [x, y] : {std::pair{5, 5}, {6, 6}, {24, 24}, {23, 15}, {15, 5}}) EXPECT_EQ(surface.Pixel(x, y), kRed) << x << "," << y;
    for (auto [x, y] : {std::pair{4, 4}, {7, 7}, {15, 15}, {25, 25}, {22, 15}}) EXPECT_EQ(surface.Pixel(x, y), kWhite) << x << "," << y;
}

TEST_F(CanvasTest, RoundedBorderLeavesTheCornersOutAndTheMiddleEmpty) {
    canvas.DrawRoundRect({0, 0, 40, 40}, 2, 16, 16, kRed);
    EXPECT_EQ(surface.Pixel(0, 0), kWhite) << "outside the rounded corner";
    EXPECT_EQ(surface.Pixel(20, 0), kRed) << "straight top edge";
    EXPECT_EQ(surface.Pixel(0, 20), kRed) << "straight left edge";
    EXPECT_EQ(surface.Pixel(20, 20), kWhite) << "inside the frame";
    // On the diagonal of the corner arc the edge is anti-aliased: neither white nor red.
    bool blended = false;
    // Walks the diagonal from the empty corner into the frame. One mixed pixel on the way is
    // enough, so the test does not depend on the exact coverage.
    for (int i = 0; i < 8; ++i) {
        uint32_t p = surface.Pixel(i, i);
        if (p != kWhite && p != kRed) blended = true;
    }
    EXPECT_TRUE(blended);
}

TEST_F(CanvasTest, FilledRoundRectKeepsCornersClear) {
    canvas.FillRoundRect({0, 0, 40, 40}, 20, 20, kRed);
    EXPECT_EQ(surface.Pixel(0, 0), kWhite);
    EXPECT_EQ(surface.Pixel(39, 39), kWhite);
    EXPECT_EQ(surface.Pixel(20, 20), kRed);
    EXPECT_EQ(surface.Pixel(0, 20), kRed);
}

TEST_F(CanvasTest, EllipseIsAntiAliasedAtItsEdge) {
    canvas.FillEllipse(0, 0, 40, 40, kRed);
    EXPECT_EQ(surface.Pixel(20, 20), kRed);
    EXPECT_EQ(surface.Pixel(0, 0), kWhite);
    EXPECT_EQ(surface.Pixel(39, 0), kWhite);
    // A pixel on the rim at 45 degrees is partly covered.
    uint32_t rim = surface.Pixel(5, 5);
    // The circle has its centre at 20,20 and radius 20. The pixel's outer corner is about 21.2
    // away and its inner corner about 19.8, so the rim runs through it.
    EXPECT_NE(rim, kWhite);
    EXPECT_NE(rim, kRed);
}

// Pie angles run clockwise from the positive x axis, as on screen with y growing downwards.
TEST_F(CanvasTest, PieCoversItsSweepOnly) {
    // The probes lie about six pixels from the centre 20,20 on the diagonals, one in each quarter.
    // That is well away from the rim and from the straight cuts, where pixels are mixed.
    struct Probe {
        int x, y;
        bool inside;
    };
    struct Case {
        float start, sweep;
        std::vector<Probe> probes;
    } cases[] = {
        // from the bottom (90) a quarter towards the left (180)
        {90, 90, {{14, 26, true}, {26, 26, false}, {26, 14, false}, {14, 14, false}}},
        // the first quarter: right to bottom
        {0, 90, {{26, 26, true}, {14, 26, false}, {26, 14, false}}},
        // a negative sweep runs counter-clockwise: from 0 up to -90 (top right)
        {0, -90, {{26, 14, true}, {26, 26, false}}},
        // three quarters from the top (270): top right, bottom right, bottom left
        {270, 270, {{26, 14, true}, {26, 26, true}, {14, 26, true}, {14, 14, false}}},
        {0, 360, {{14, 14, true}, {26, 26, true}}},
        {0, 0, {{14, 14, false}, {26, 26, false}}},
    };
    for (const auto& c : cases) {
        surface.Fill(kWhite);
        canvas.FillPie(0, 0, 40, 40, c.start, c.sweep, kRed);
        // A pixel counts as inside only when it is fully red, so a partly covered one would be
        // taken as outside.
        for (const auto& p : c.probes) {
            EXPECT_EQ(surface.Pixel(p.x, p.y) == kRed, p.inside)
                << "start " << c.start << " sweep " << c.sweep << " at " << p.x << "," << p.y;
        }
    }
}

TEST_F(CanvasTest, LinesAxisAlignedAndSlanted) {
    // Both end points belong to the line, and a width of 1 covers row 5 only.
    canvas.DrawLine(2, 5, 30, 5, 1, kRed);
    EXPECT_EQ(surface.Pixel(2, 5), kRed);
    EXPECT_EQ(surface.Pixel(30, 5), kRed);
    EXPECT_EQ(surface.Pixel(2, 6), kWhite);
    canvas.DrawLine(10, 10, 30, 30, 2, kRed);
    // A slanted line may be blended at its edges, so this asks only that the pixel has changed.
    EXPECT_NE(surface.Pixel(20, 20), kWhite);
    EXPECT_EQ(surface.Pixel(30, 10), kWhite);
}

// The canvas knows its clip opaque only where an opaque fill covered it: narrowing keeps that,
// going back to a saved clip gives back what was known of it, and anything else forgets it.
TEST_F(CanvasTest, TheClipIsKnownOpaqueOnlyWhereAnOpaqueFillCoveredIt) {
    struct Case {
        const char* name;
        // The steps capture nothing, so they convert to plain function pointers and work on the
        // canvas they are handed.
        void (*steps)(Canvas&);
        bool opaque;
    };
    const Case cases[] = {
        {"nothing filled", [](Canvas&) {}, false},
        {"the clip filled", [](Canvas& c) { c.FillRect({0, 0, 40, 40}, kRed); }, true},
        {"a fill past the clip", [](Canvas& c) { c.SetClip({5, 5, 20, 20}); c.FillRect({0, 0, 30, 30}, kRed); }, true},
        {"a part of the clip filled", [](Canvas& c) { c.FillRect({0, 0, 39, 40}, kRed); }, false},
        {"a translucent fill", [](Canvas& c) { c.FillRect({0, 0, 40, 40}, 0x80FF0000); }, false},
        {"narrowed after the fill", [](Canvas& c) { c.FillRect({0, 0, 40, 40}, kRed); c.SetClip({5, 5, 9, 9}); }, true},
        {"widened after the fill",
         [](Canvas& c) { c.SetClip({5, 5, 20, 20}); c.FillRect({5, 5, 20, 20}, kRed); c.SetClip({0, 0, 40, 40}); },
         false},
        {"back to a clip saved before the fill",
         [](Canvas& c) {
             // Saved while nothing was known to be opaque. The fill that follows covers only the
             // small clip, so restoring must not claim the wide one.
             const Canvas::ClipState wide = c.SaveClip();
             c.SetClip({5, 5, 20, 20});
             c.FillRect({5, 5, 20, 20}, kRed);
             c.RestoreClip(wide);
         },
         false},
        {"back to a clip saved after the fill",
         [](Canvas& c) {
             c.FillRect({0, 0, 40, 40}, kRed);
             // Saved after the full fill, so the state carries the knowledge through the narrowing
             // and back.
             const Canvas::ClipState wide = c.SaveClip();
             c.SetClip({5, 5, 20, 20});
             c.RestoreClip(wide);
         },
         true},
    };
    for (const Case& c : cases) {
        // The surface keeps the red of earlier cases, but what is known about the clip belongs to
        // the canvas, so a new one starts knowing nothing.
        Canvas fresh(surface);
        c.steps(fresh);
        EXPECT_EQ(fresh.ClipIsOpaque(), c.opaque) << c.name;
    }
}

TEST(BlendTest, BlendOverFollowsStraightAlphaCompositing) {
    EXPECT_EQ(sdl::BlendOver(0xFF000000, 0xFFFFFFFF), 0xFFFFFFFFu);
    // The third argument scales how much of the source is applied; at 0 the lower pixel stays as
    // it was.
    EXPECT_EQ(sdl::BlendOver(0xFF000000, 0xFFFFFFFF, 0), 0xFF000000u);
    EXPECT_EQ(sdl::BlendOver(0x00000000, 0x80FF0000), 0x80FF0000u);
    // Alpha 128 gives red 255 * 128 / 255 = 128, or 80, and leaves blue 255 * 127 / 255 = 127, or
    // 7F.
    EXPECT_EQ(sdl::BlendOver(0xFF0000FF, 0x80FF0000), 0xFF80007Fu);
}

TEST(BlendTest, OverAnOpaquePixelEveryMixIsRoundedAsCompositingGivesIt) {
    // Straight alpha over an opaque pixel: (s * a + d * (255 - a)) / 255, rounded to nearest.
    const auto grey = [](uint32_t alpha, uint32_t level) { return alpha << 24 | level << 16 | level << 8 | level; };
    int wrong = 0;
    // Alpha 0 and 255 are left out, as nothing is mixed there. Lower levels go in steps of 3, from
    // 0 to 255, which keeps the run at about 5.6 million mixes.
    for (uint32_t a = 1; a < 255; ++a) {
        for (uint32_t s = 0; s < 256; ++s) {
            for (uint32_t d = 0; d < 256; d += 3) {
                // Adding 127 before the division rounds to nearest: with s 1 and d 0, alpha 128
                // gives 255 / 255 = 1, while alpha 127 gives 254 / 255 = 0.
                const uint32_t mixed = (s * a + d * (255 - a) + 127) / 255;
                // Mismatches are counted and checked once at the end, so a broken blend gives one
                // failure and not millions.
                wrong += sdl::BlendOver(grey(255, d), grey(a, s)) == grey(255, mixed) ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
