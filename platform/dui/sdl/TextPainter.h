#pragma once
// Lays out and draws text in a rectangle: horizontal and vertical alignment, one line or
// word-wrapped lines, and an end ellipsis ("...") where the text does not fit. Characters the
// face lacks are drawn from the other files of the font table, on the same baseline. A window
// draws the same texts over and over (a key's legend at every light frame): a text laid out and
// rendered for a font, format and box size is kept, and drawn again in any colour.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/dui/sdl/Canvas.h"
#include "platform/dui/sdl/FontCache.h"
#include "platform/dui/sdl/Rect.h"

namespace sdl {

struct TextFormat {
    enum class Horizontal { Left, Center, Right };
    enum class Vertical { Top, Center, Bottom };
    Horizontal horizontal = Horizontal::Left;
    Vertical vertical = Vertical::Top;
    bool singleLine = false;
    bool wordBreak = false;
    bool endEllipsis = false;

    auto Tied() const { return std::tie(horizontal, vertical, singleLine, wordBreak, endEllipsis); }
};

class TextPainter {
public:
    explicit TextPainter(FontCache& fonts) : fonts_(fonts) {}

    // The text drawn in `rect` with the colour (0xAARRGGBB; alpha 0 reads as opaque), clipped to it.
    // Given `kept`, the drawing it holds is taken when it is of this text, and `kept` holds the one
    // drawn: a control that draws its text again and again finds it without a search.
    void Draw(Canvas& canvas, const FontSpec& font, std::wstring_view text, const Rect& rect, uint32_t argb,
              const TextFormat& format, std::shared_ptr<const void>* kept = nullptr);
    // The rectangle the laid-out text takes inside `rect` (after alignment).
    Rect Measure(const FontSpec& font, std::wstring_view text, const Rect& rect, const TextFormat& format);

    // Past this many kept texts the least recently drawn goes.
    static constexpr std::size_t kKeptTexts = 1024;
    std::size_t KeptTexts() const { return recent_.size(); }

private:
    struct Line {
        std::wstring text;
        int width = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        int lineHeight = 0;
        Rect bounds;
    };

    // A rendered run of a drawn text (its coverage in the alpha of each pixel) and where it goes
    // from the top left of the text's box. Of each row only the columns [first, last) between its
    // first and its last inked pixel are kept and drawn, the rows one after another: a legend
    // drawn again at every frame of a light reads little memory.
    struct Piece {
        struct Row {
            int first = 0;
            int last = 0;
            std::size_t at = 0;  // where its pixels start among the inked
        };
        int left = 0;
        int top = 0;
        int width = 0;
        std::vector<Row> rows;
        std::vector<uint32_t> inked;
    };
    static Piece PieceOf(int left, int top, const Surface& glyphs);
    // What a kept text is found by, looked up without copying the text drawn.
    struct DrawnView {
        const FontSpec& font;
        std::wstring_view text;
        int width = 0;
        int height = 0;
        const TextFormat& format;
        auto Tied() const {
            return std::tuple_cat(std::tie(font.face, font.size, font.bold, font.italic, font.underline, text, width,
                                           height),
                                  format.Tied());
        }
    };
    struct DrawnKey {
        FontSpec font;
        std::wstring text;
        int width = 0;
        int height = 0;
        TextFormat format;
        DrawnView View() const { return {font, text, width, height, format}; }
    };
    struct DrawnHash {
        using is_transparent = void;
        std::size_t operator()(const DrawnView& key) const;
        std::size_t operator()(const DrawnKey& key) const { return (*this)(key.View()); }
    };
    struct DrawnEqual {
        using is_transparent = void;
        static DrawnView ViewOf(const DrawnView& key) { return key; }
        static DrawnView ViewOf(const DrawnKey& key) { return key.View(); }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return ViewOf(a).Tied() == ViewOf(b).Tied();
        }
    };
    struct Drawn {
        DrawnKey key;
        std::vector<Piece> pieces;
    };

    Layout Arrange(const FontSpec& font, std::wstring_view text, const Rect& rect, const TextFormat& format);
    // The text's runs laid out and rendered in a box of the rectangle's size at the origin.
    std::vector<Piece> Render(const FontSpec& font, std::wstring_view text, const Rect& rect, const TextFormat& format);
    // The kept drawing of the text, made now when it is not kept.
    const std::shared_ptr<const Drawn>& Find(const DrawnView& view);

    FontCache& fonts_;
    std::list<std::shared_ptr<const Drawn>> recent_;  // most recently drawn first
    std::unordered_map<DrawnKey, std::list<std::shared_ptr<const Drawn>>::iterator, DrawnHash, DrawnEqual> kept_;
};

}  // namespace sdl
