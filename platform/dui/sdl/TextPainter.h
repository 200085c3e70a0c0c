#pragma once
// Lays out and draws text in a rectangle: horizontal and vertical alignment, one line or
// word-wrapped lines, and an end ellipsis ("...") where the text does not fit. Characters the
// face lacks are drawn from the other files of the font table, on the same baseline.
#include <cstdint>
#include <string>
#include <string_view>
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
};

class TextPainter {
public:
    explicit TextPainter(FontCache& fonts) : fonts_(fonts) {}

    // The text drawn in `rect` with the colour (0xAARRGGBB; alpha 0 reads as opaque), clipped to it.
    void Draw(Canvas& canvas, const FontSpec& font, std::wstring_view text, const Rect& rect, uint32_t argb,
              const TextFormat& format);
    // The rectangle the laid-out text takes inside `rect` (after alignment).
    Rect Measure(const FontSpec& font, std::wstring_view text, const Rect& rect, const TextFormat& format);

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

    Layout Arrange(const FontSpec& font, std::wstring_view text, const Rect& rect, const TextFormat& format);

    FontCache& fonts_;
};

}  // namespace sdl
