/*
 * Draws and measures text on a small in-memory canvas and judges the result by its pixels. The
 * tests look at the bounding box of the ink, at measured rectangles, or compare pixel by pixel
 * with a second drawing that took another route, such as one by a painter with nothing kept. Text
 * is blended onto what is already there, so the surface is filled with white again before a
 * drawing whose ink is to be judged alone.
 */
#include "platform/dui/sdl/TextPainter.h"

#include <gtest/gtest.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dui/sdl/Blend.h"
#include "platform/dui/sdl/SystemFonts.h"
#include "tests/platform/dui/sdl/FontFixtures.h"

namespace {

using sdl::Canvas;
using sdl::Rect;
using sdl::Surface;
using sdl::TextFormat;

// The background, and so also the value that counts as no ink. Text drawn in this colour leaves no
// trace on it.
constexpr uint32_t kWhite = 0xFFFFFFFF;
using H = TextFormat::Horizontal;
using V = TextFormat::Vertical;

// The order of the members matters: the painter is built on the font cache and the canvas on the
// surface, so each comes after what it uses.
struct TextPainterTest : ::testing::Test {
    sdl::FontCache fonts{sdltest::DejaVuTable()};
    sdl::TextPainter painter{fonts};
    Surface surface{200, 100};
    Canvas canvas{surface};
    sdl::FontSpec font{"Sans", 14};
    void SetUp() override { surface.Fill(kWhite); }

    // The bounding box of the pixels that are not white; empty when there are none.
    Rect Inked() const {
        // Starts inside out, so that the first inked pixel sets all four edges: a lone pixel at
        // (5, 7) gives 5, 7, 6, 8, with right and bottom exclusive. Without ink the box stays
        // inside out and is returned as an empty one.
        Rect box{surface.Width(), surface.Height(), 0, 0};
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.Pixel(x, y) != kWhite) box = {std::min(box.left, x), std::min(box.top, y),
                                                          std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        return box.IsEmpty() ? Rect{} : box;
    }
    int LineHeight() { return TTF_FontHeight(fonts.Get(font)); }
    // Fails unless the surface holds what a painter that never drew anything draws on white.
    void ExpectAsFresh(const sdl::FontSpec& face, const std::wstring& text, const Rect& rect, uint32_t argb,
                       const TextFormat& format, const std::string& name) {
        Surface fresh(surface.Width(), surface.Height());
        fresh.Fill(kWhite);
        Canvas freshCanvas(fresh);
        // It shares the font cache, so the two painters differ only in the texts they have kept.
        sdl::TextPainter other{fonts};
        other.Draw(freshCanvas, face, text, rect, argb, format);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                ASSERT_EQ(surface.Pixel(x, y), fresh.Pixel(x, y)) << name << " at " << x << "," << y;
    }
};

TEST_F(TextPainterTest, TextIsDrawnInItsColourInsideItsRectangleOnly) {
    Rect rect{20, 20, 120, 50};
    painter.Draw(canvas, font, L"Hello", rect, 0x00FF0000, {});  // no alpha byte: opaque
    Rect ink = Inked();
    ASSERT_FALSE(ink.IsEmpty());
    // Cutting the ink to the rectangle changes nothing exactly when all of it lies inside.
    EXPECT_EQ(ink.Intersect(rect), ink);
    // Smoothed edges mix the colour with white, so one fully covered pixel is enough to prove the
    // colour.
    bool pureRed = false;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) pureRed |= surface.Pixel(x, y) == 0xFFFF0000;
    EXPECT_TRUE(pureRed);

    surface.Fill(kWhite);
    painter.Draw(canvas, font, L"A text far too long for the little box", {10, 10, 40, 30}, 0xFF000000, {});
    EXPECT_LE(Inked().right, 40) << "clipped to the rectangle";
}

TEST_F(TextPainterTest, AlignmentPlacesTheTextInTheRectangle) {
    Rect rect{0, 0, 200, 100};
    struct Case {
        H h;
        V v;
        bool (*check)(const Rect& box);
    } cases[] = {
        {H::Left, V::Top, [](const Rect& b) { return b.left == 0 && b.top == 0; }},
        {H::Right, V::Bottom, [](const Rect& b) { return b.right == 200 && b.bottom == 100; }},
        {H::Center, V::Center, [](const Rect& b) {
             // An odd remainder cannot be split evenly: a text 51 wide in 200 may stand from 74 to
             // 125, whose sum of 199 is off by one.
             return std::abs((b.left + b.right) - 200) <= 1 && std::abs((b.top + b.bottom) - 100) <= 1;
         }},
    };
    for (const auto& c : cases) {
        TextFormat format;
        format.horizontal = c.h;
        format.vertical = c.v;
        format.singleLine = true;
        Rect box = painter.Measure(font, L"Centre", rect, format);
        EXPECT_TRUE(c.check(box)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        surface.Fill(kWhite);
        painter.Draw(canvas, font, L"Centre", rect, 0xFF000000, format);
        // Only containment is asked for, since the measured box also covers the line's full height
        // and the space around the glyphs.
        EXPECT_EQ(Inked().Intersect(box), Inked()) << "ink lies in the measured box";
    }
}

TEST_F(TextPainterTest, WordBreakWrapsAtSpacesAndKeepsNewlines) {
    Rect wide{0, 0, 200, 100};
    int full = painter.Measure(font, L"one two three", wide, {}).Width();
    int firstTwo = painter.Measure(font, L"one two", wide, {}).Width();
    // One pixel too narrow for the whole text, so that exactly the last word has to move to a
    // second line.
    Rect narrow{0, 0, full - 1, 100};
    TextFormat wrap;
    wrap.wordBreak = true;
    Rect wrapped = painter.Measure(font, L"one two three", narrow, wrap);
    EXPECT_EQ(wrapped.Height(), 2 * LineHeight());
    // Equal to the width of the first two words alone: the space at which the line breaks is not
    // counted.
    EXPECT_EQ(wrapped.Width(), firstTwo) << "the break falls on the last space that fits";
    EXPECT_EQ(painter.Measure(font, L"one two three four", narrow, {}).Height(), LineHeight()) << "no wrap";
    // A carriage return with its newline counts as one break, otherwise there would be four lines.
    EXPECT_EQ(painter.Measure(font, L"one\ntwo\r\nthree", narrow, {}).Height(), 3 * LineHeight());
    TextFormat single;
    single.singleLine = true;
    // A single-line format does not break at newlines either.
    EXPECT_EQ(painter.Measure(font, L"one\ntwo", narrow, single).Height(), LineHeight());
    Rect broken = painter.Measure(font, L"Overlongsinglewordthatcannotfit", narrow, wrap);
    EXPECT_LE(broken.Width(), narrow.Width()) << "a word wider than the line is broken";
    EXPECT_GE(broken.Height(), 2 * LineHeight());
    // Eight ideographs without a space, in a box 40 wide: only a break between characters can give
    // a second line.
    EXPECT_GE(painter.Measure(font, L"\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587", {0, 0, 40, 100}, wrap).Height(),
              2 * LineHeight())
        << "ideographs break anywhere";
}

TEST_F(TextPainterTest, EndEllipsisShortensWhatDoesNotFit) {
    TextFormat format;
    format.singleLine = true;
    format.endEllipsis = true;
    Rect box{0, 0, 80, 30};
    Rect cut = painter.Measure(font, L"A rather long caption", box, format);
    EXPECT_LE(cut.Width(), 80);
    // The lower bound makes sure that a good part of the text is left and not just the ellipsis.
    EXPECT_GT(cut.Width(), 40);
    // A text that fits is measured as if no ellipsis had been asked for.
    EXPECT_EQ(painter.Measure(font, L"Short", box, format), painter.Measure(font, L"Short", box, {}));

    TextFormat wrapped;
    wrapped.wordBreak = true;
    wrapped.endEllipsis = true;
    // Room for two lines and 3 pixels of a third, which is too little for the third to be kept.
    Rect twoLines{0, 0, 70, 2 * LineHeight() + 3};
    Rect kept = painter.Measure(font, L"one two three four five six seven", twoLines, wrapped);
    EXPECT_EQ(kept.Height(), 2 * LineHeight()) << "lines beyond the rectangle end in the ellipsis";
    EXPECT_LE(kept.Width(), 70);
}

TEST_F(TextPainterTest, BoldIsWiderAndUnderlineInksBelowTheText) {
    sdl::FontSpec bold = font;
    bold.bold = true;
    Rect rect{0, 0, 200, 100};
    EXPECT_GT(painter.Measure(bold, L"Bold text", rect, {}).Width(), painter.Measure(font, L"Bold text", rect, {}).Width());

    // Neither letter reaches below the baseline, so ink further down can only be the underline.
    painter.Draw(canvas, font, L"mn", rect, 0xFF000000, {});
    int plainBottom = Inked().bottom;
    // Without this the plain text's ink would be part of the second measurement.
    surface.Fill(kWhite);
    sdl::FontSpec underlined = font;
    underlined.underline = true;
    painter.Draw(canvas, underlined, L"mn", rect, 0xFF000000, {});
    EXPECT_GT(Inked().bottom, plainBottom);
}

// DejaVu Serif has no Hebrew; DejaVu Sans, the table's first row, has. No font has a character of
// the last private-use plane.
TEST_F(TextPainterTest, CharactersTheFaceLacksComeFromTheNextFileOfTheTableThatHasThem) {
    const sdl::FontSpec serif{"Serif", 14};
    // Fonts are compared by pointer: the cache hands out the same font object for the same face
    // and size.
    EXPECT_EQ(fonts.FontFor(serif, U'A'), fonts.Get(serif));
    EXPECT_EQ(fonts.FontFor(serif, U'\u05D0'), fonts.Get(font));
    EXPECT_EQ(fonts.FontFor(serif, U'\U0010FFFD'), fonts.Get(serif)) << "no font has it: the face's own";

    // Draws the text alone and gives its ink's box and the pixels in it, row by row.
    auto inkedImage = [&](const sdl::FontSpec& spec, const wchar_t* text) {
        surface.Fill(kWhite);
        painter.Draw(canvas, spec, text, {10, 10, 190, 90}, 0xFF000000, {});
        Rect ink = Inked();
        std::vector<uint32_t> pixels;
        for (int y = ink.top; y < ink.bottom; ++y)
            for (int x = ink.left; x < ink.right; ++x) pixels.push_back(surface.Pixel(x, y));
        return std::make_pair(ink, pixels);
    };
    const auto fromSerif = inkedImage(serif, L"\u05D0");
    const auto fromSans = inkedImage(font, L"\u05D0");
    ASSERT_FALSE(fromSans.first.IsEmpty());
    // Only the sizes and pixels are compared, not the places: the glyph may sit higher or lower in
    // a line of the other face.
    EXPECT_EQ(fromSerif.first.Width(), fromSans.first.Width());
    EXPECT_EQ(fromSerif.first.Height(), fromSans.first.Height());
    EXPECT_EQ(fromSerif.second, fromSans.second) << "drawn with the Sans glyph";

    // In a mixed text each character advances by the width its own font gives it: the x by the
    // Serif font, the Hebrew letter, D7 90 in UTF-8, by the Sans one.
    int serifX = 0, sansAlef = 0;
    TTF_SizeUTF8(fonts.Get(serif), "x", &serifX, nullptr);
    TTF_SizeUTF8(fonts.Get(font), "\xD7\x90", &sansAlef, nullptr);
    EXPECT_EQ(painter.Measure(serif, L"x\u05D0", {0, 0, 200, 100}, {}).Width(), serifX + sansAlef);
}

// A name typed in the English window with an emoji and Chinese in it, drawn with the program's
// fonts as the system has them (no Font folder): each character is inked, and none as the box
// a font draws for a glyph it lacks.
TEST_F(TextPainterTest, ProgramFontsDrawEveryCharacterOfANameWithEmojiAndChinese) {
    sdl::SystemFonts system;
    // The result depends on what is installed, so the test is skipped where one of these families
    // is absent.
    for (const char* family : {"Noto Sans CJK SC", "Symbola"})
        if (!system.FindFamily(family)) GTEST_SKIP() << family << " is not installed (fonts-noto-cjk, fonts-symbola)";
    sdl::FontCache programFonts{sdl::FontTable("/nonexistent")};
    sdl::TextPainter program{programFonts};
    const sdl::FontSpec ui{"\u5FAE\u8F6F\u96C5\u9ED1", 14};
    auto inkOf = [&](const std::wstring& text) {
        surface.Fill(kWhite);
        program.Draw(canvas, ui, text, {10, 10, 190, 90}, 0xFF000000, {});
        const Rect ink = Inked();
        std::vector<uint32_t> pixels;
        for (int y = ink.top; y < ink.bottom; ++y)
            for (int x = ink.left; x < ink.right; ++x) pixels.push_back(surface.Pixel(x, y));
        return pixels;
    };
    // No font has this character, so its ink is the picture of a missing glyph, against which the
    // others are held.
    const auto box = inkOf(L"\U0010FFFD");
    ASSERT_FALSE(box.empty()) << "the missing glyph is drawn as a box";
    const std::wstring name = L"Fire\U0001F525 \U0001F3AE\u4E2D\u6587";
    // wchar_t has 32 bits on this platform, so an emoji is one element here and not a surrogate
    // pair.
    for (wchar_t character : name) {
        // A space leaves no ink and would fail the check below.
        if (character == L' ') continue;
        const auto ink = inkOf(std::wstring(1, character));
        EXPECT_FALSE(ink.empty()) << "U+" << std::hex << static_cast<unsigned>(character) << " is not drawn";
        EXPECT_NE(ink, box) << "U+" << std::hex << static_cast<unsigned>(character) << " is drawn as the box";
    }
    // A colour emoji font is drawn by SDL_ttf at its one size, far taller than the line: the
    // emoji comes from an outline font of the text's size.
    inkOf(L"\U0001F525");
    // Reads the surface as the last call of inkOf left it, which is why that call's result is not
    // used.
    EXPECT_LE(Inked().Height(), 2 * TTF_FontHeight(programFonts.Get(ui)));
}

TEST_F(TextPainterTest, WithoutAnyFontNothingIsDrawn) {
    // The table's one row names a file that does not exist, so the painter gets no font and has to
    // leave the canvas alone.
    sdl::FontCache none(sdl::FontTable("/nonexistent", {{"X", "x.ttf", ""}}));
    sdl::TextPainter blind(none);
    blind.Draw(canvas, font, L"Hello", {0, 0, 100, 50}, 0xFF000000, {});
    EXPECT_TRUE(Inked().IsEmpty());
}

// A text kept from an earlier drawing, elsewhere and in another colour, draws the pixels a painter
// that never drew it draws: aligned in its box, wrapped, cut with an ellipsis, clipped.
TEST_F(TextPainterTest, AKeptTextDrawsAsAFreshOneInAnyPlaceAndColour) {
    struct Case {
        const char* name;
        std::wstring text;
        TextFormat format;
    };
    // The three flags of a format are, in order, single line, word break and end ellipsis.
    const Case cases[] = {
        {"centred", L"Esc", {H::Center, V::Center, true, false, false}},
        {"wrapped", L"Two words and more", {H::Right, V::Bottom, false, true, false}},
        {"cut", L"A text far too long for the box", {H::Left, V::Top, true, false, true}},
    };
    for (const Case& c : cases) {
        // Both boxes are 80 by 60 and only the place and colour differ, so the second drawing can
        // use the text kept from the first.
        painter.Draw(canvas, font, c.text, {3, 4, 83, 64}, 0xFF102030, c.format);
        surface.Fill(kWhite);
        painter.Draw(canvas, font, c.text, {57, 21, 137, 81}, 0xFFC04010, c.format);
        ExpectAsFresh(font, c.text, {57, 21, 137, 81}, 0xFFC04010, c.format, c.name);
        surface.Fill(kWhite);
    }
    // One a control holds is drawn from its hold after the painter let it go.
    std::shared_ptr<const void> held;
    const TextFormat centred{H::Center, V::Center, true, false, false};
    painter.Draw(canvas, font, L"Esc", {3, 4, 83, 64}, 0xFF102030, centred, &held);
    // Five more different texts than the painter keeps, so "Esc" is pushed out of its list.
    for (std::size_t i = 0; i < sdl::TextPainter::kKeptTexts + 5; ++i)
        painter.Draw(canvas, font, std::to_wstring(i), {0, 0, 40, 20}, kWhite, {});
    EXPECT_EQ(painter.KeptTexts(), sdl::TextPainter::kKeptTexts) << "the least recently drawn go";
    surface.Fill(kWhite);
    painter.Draw(canvas, font, L"Esc", {57, 21, 137, 81}, 0xFFC04010, centred, &held);
    ExpectAsFresh(font, L"Esc", {57, 21, 137, 81}, 0xFFC04010, centred, "held");
    EXPECT_EQ(painter.KeptTexts(), sdl::TextPainter::kKeptTexts) << "a held text is not searched for";
}

// Glyphs over an opaque canvas take a faster route than over one with clear pixels: both give
// every pixel what blending it by itself gives, in a translucent colour too.
TEST_F(TextPainterTest, TextOverAnOpaqueCanvasIsWhatBlendingEachPixelGives) {
    // An opaque pattern that changes from pixel to pixel, so that blending with the wrong one
    // shows: (20, 30) gives red 180, green 390 - 256 = 134 and blue 3000 - 2816 = 184.
    const auto under = [](int x, int y) { return sdl::Argb(255, 9 * x % 256, 13 * y % 256, 5 * x * y % 256); };
    const Rect rect{10, 10, 150, 60};
    // A clear pixel in every row, inside the text's first letter, sends the rows the other way.
    constexpr int kClearColumn = 13;
    // One opaque and one translucent colour, as the two are blended differently even where a glyph
    // covers a pixel fully.
    for (const uint32_t colour : {0xFF102030u, 0xA0C04010u}) {
        Surface opaque(200, 100), clear(200, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                opaque.SetPixel(x, y, under(x, y));
                clear.SetPixel(x, y, x == kClearColumn ? 0 : under(x, y));
            }
        Canvas opaqueCanvas(opaque), clearCanvas(clear);
        painter.Draw(opaqueCanvas, font, L"Wave 123", rect, colour, {H::Left, V::Center, true, false, false});
        painter.Draw(clearCanvas, font, L"Wave 123", rect, colour, {H::Left, V::Center, true, false, false});
        bool inked = false;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                // The backgrounds differ in this column, so the results there may differ too.
                if (x == kClearColumn) continue;
                // Two canvases with nothing drawn on them would also be equal; this makes sure
                // there was text to compare.
                inked |= opaque.Pixel(x, y) != under(x, y);
                ASSERT_EQ(opaque.Pixel(x, y), clear.Pixel(x, y)) << std::hex << colour << " at " << std::dec << x << "," << y;
            }
        EXPECT_TRUE(inked);
    }
}

// A kept text is found only by everything that shapes its drawing, and one a control holds is
// taken only for the same: after one drawing, a drawing that differs in any of them draws what a
// painter that never drew the first draws.
TEST_F(TextPainterTest, AKeptTextIsNotTakenForOneOfAnotherFontTextBoxOrFormat) {
    const TextFormat centred{H::Center, V::Center, true, false, false};
    const Rect box{10, 10, 110, 60};
    struct Case {
        const char* name;
        sdl::FontSpec font;
        std::wstring text;
        Rect rect;
        TextFormat format;
    };
    // The rows start from the drawing of "Esc" below and change what their name says. The ellipsis
    // row also narrows the box to 20, because in a width of 100 the short text fits and there
    // would be nothing to cut.
    const Case cases[] = {
        {"face", {"Serif", 14}, L"Esc", box, centred},
        {"size", {"Sans", 20}, L"Esc", box, centred},
        {"bold", {"Sans", 14, true}, L"Esc", box, centred},
        {"italic", {"Sans", 14, false, true}, L"Esc", box, centred},
        {"underline", {"Sans", 14, false, false, true}, L"Esc", box, centred},
        {"text", font, L"Tab", box, centred},
        {"width", font, L"Esc", {10, 10, 60, 60}, centred},
        {"height", font, L"Esc", {10, 10, 110, 90}, centred},
        {"horizontal", font, L"Esc", box, {H::Right, V::Center, true, false, false}},
        {"vertical", font, L"Esc", box, {H::Center, V::Bottom, true, false, false}},
        {"wrapping", font, L"Esc", box, {H::Center, V::Center, false, true, false}},
        {"ellipsis", font, L"Esc", {10, 10, 30, 60}, {H::Center, V::Center, true, false, true}},
    };
    // Once without a hold, where the painter searches its own list, and once with one, where the
    // held text is offered first and must be refused.
    for (const bool holding : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (holding ? ", held" : "");
            std::shared_ptr<const void> held;
            std::shared_ptr<const void>* hold = holding ? &held : nullptr;
            // A new painter for each case, so that the count at the end starts from zero.
            sdl::TextPainter kept{fonts};
            // Fills the list, and the hold if there is one, with the text that must not be taken
            // for the next.
            kept.Draw(canvas, font, L"Esc", box, 0xFF000000, centred, hold);
            surface.Fill(kWhite);
            kept.Draw(canvas, c.font, c.text, c.rect, 0xFF000000, c.format, hold);
            ExpectAsFresh(c.font, c.text, c.rect, 0xFF000000, c.format, name);
            // Two entries mean the second drawing made its own; a single one would mean that it
            // was taken for the first.
            EXPECT_EQ(kept.KeptTexts(), 2u) << name;
            surface.Fill(kWhite);
        }
    }
}

}  // namespace
