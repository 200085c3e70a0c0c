/*
 * Lays text out, renders its glyphs and blends them onto a canvas, reusing earlier renderings.
 * Drawing first tries the rendering its caller holds, then the cache, and only on a miss arranges
 * the lines, splits them into runs of one face and renders those. Kept positions are relative to
 * the box's corner and the glyphs carry no text colour, so moving the box or changing the colour
 * needs no new rendering. The recency list and the lookup map describe the same entries and must
 * change together. Measuring runs the layout anew and keeps nothing.
 */
#include "platform/dui/sdl/TextPainter.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/dui/sdl/Blend.h"
#include "platform/dui/sdl/RowFacts.h"
#include "platform/dui/sdl/Surface.h"
#include "platform/dui/sdl/TintedRow.h"
#include "platform/win/Utf8.h"

namespace sdl {
namespace {

constexpr std::wstring_view kEllipsis = L"...";

// Text colours are opaque unless they carry an alpha byte, as the platform draws text.
uint32_t OpaqueIfNoAlpha(uint32_t argb) { return Alpha(argb) == 0 ? argb | 0xFF000000u : argb; }

// Scripts written without spaces between words: a line may break before or after any of these.
bool BreaksAnywhere(wchar_t c) {
    // In Unicode terms: the CJK blocks from the radicals to the unified ideographs, kana included,
    // then Hangul syllables, compatibility ideographs, and the full-width and half-width forms.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Text in one face, with the characters that face lacks taken from the rest of the font table.
struct Faces {
    // Both members are references, so an object of this type must not outlive the cache and the
    // font description it was made from.
    FontCache& cache;
    const FontSpec& spec;

    struct Run {
        TTF_Font* font;
        std::string utf8;
    };
    std::vector<Run> Runs(std::wstring_view text) const {
        std::vector<Run> runs;
        std::wstring run;
        TTF_Font* runFont = nullptr;
        for (wchar_t c : text) {
            TTF_Font* font = cache.FontFor(spec, static_cast<char32_t>(c));
            // A run ends where the font changes: "ab" in one face, one character from another and
            // "c" in the first again give three runs. The test for an empty run keeps the first
            // character from closing a run that has not begun.
            if (font != runFont && !run.empty()) {
                runs.push_back({runFont, win::WideToUtf8(run)});
                run.clear();
            }
            runFont = font;
            run += c;
        }
        if (!run.empty()) runs.push_back({runFont, win::WideToUtf8(run)});
        return runs;
    }
};

int WidthOf(TTF_Font* font, const std::string& utf8) {
    int width = 0;
    // A missing font or a failed measurement counts as no width, so it adds nothing to the line.
    return font && TTF_SizeUTF8(font, utf8.c_str(), &width, nullptr) == 0 ? width : 0;
}

int WidthOf(const Faces& font, std::wstring_view text) {
    int width = 0;
    // Adds up run by run, just as rendering advances, so measured and drawn positions agree.
    for (const auto& run : font.Runs(text)) width += WidthOf(run.font, run.utf8);
    return width;
}

// The longest prefix (in characters) that is at most `width` pixels wide.
size_t FitCount(const Faces& font, std::wstring_view text, int width) {
    size_t low = 0, high = text.size();
    while (low < high) {
        // Rounding up is what ends the search: with low 3 and high 4 it tries 4, while rounding
        // down would try 3, set low to 3 and repeat for ever. When not even one character fits, or
        // the width is negative, the result is 0.
        size_t middle = (low + high + 1) / 2;
        if (WidthOf(font, text.substr(0, middle)) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

std::wstring_view TrimSpaces(std::wstring_view text) {
    while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
    return text;
}

void Wrap(const Faces& font, std::wstring_view paragraph, int width, std::vector<std::wstring>& lines) {
    if (paragraph.empty()) {
        // An empty paragraph still takes a line, so blank lines keep their height.
        lines.emplace_back();
        return;
    }
    while (!paragraph.empty()) {
        size_t fit = FitCount(font, paragraph, width);
        if (fit >= paragraph.size()) {
            lines.emplace_back(paragraph);
            return;
        }
        // Steps back from the first character that does not fit to a place where a break is
        // allowed. For "one two" with 5 characters fitting, the cut moves from 5 to the space at
        // 3, giving "one" and then "two".
        size_t cut = fit;
        while (cut > 0 && paragraph[cut] != L' ' && !BreaksAnywhere(paragraph[cut]) &&
               !BreaksAnywhere(paragraph[cut - 1])) {
            --cut;
        }
        // At least one character is taken even when none fits; otherwise the paragraph would never
        // get shorter and the loop would not end.
        if (cut == 0) cut = std::max<size_t>(fit, 1);  // one word wider than the line
        lines.emplace_back(TrimSpaces(paragraph.substr(0, cut)));
        paragraph = paragraph.substr(cut);
        while (!paragraph.empty() && paragraph.front() == L' ') paragraph.remove_prefix(1);
    }
}

std::wstring Ellipsize(const Faces& font, std::wstring_view text, int width) {
    if (WidthOf(font, text) <= width) return std::wstring(text);
    // The dots' width is set aside first: in 100 pixels with dots 12 wide, the text gets 88. If
    // the dots alone are too wide, the remaining width is negative, no text is kept and the dots
    // stand by themselves.
    std::wstring cut(text.substr(0, FitCount(font, text, width - WidthOf(font, kEllipsis))));
    return cut + std::wstring(kEllipsis);
}

}  // namespace

TextPainter::Layout TextPainter::Arrange(const FontSpec& spec, std::wstring_view text, const Rect& rect,
                                         const TextFormat& format) {
    Layout layout;
    TTF_Font* primary = fonts_.Get(spec);
    // Without the font the layout has no lines and empty bounds, which callers take as nothing to
    // draw.
    if (!primary) return layout;
    layout.lineHeight = TTF_FontHeight(primary);
    const Faces font{fonts_, spec};

    std::vector<std::wstring> lines;
    if (format.singleLine) {
        std::wstring line(text);
        // Each break character becomes its own space, so "\r\n" leaves two.
        std::replace_if(line.begin(), line.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
        lines.push_back(std::move(line));
    } else {
        std::wstring rest(text);
        std::erase(rest, L'\r');
        std::wstring_view remaining(rest);
        // Runs once more after the last newline, so "a\n" gives two lines and an empty text gives
        // one.
        while (true) {
            size_t end = remaining.find(L'\n');
            std::wstring_view paragraph = remaining.substr(0, end);
            if (format.wordBreak) {
                Wrap(font, paragraph, rect.Width(), lines);
            } else {
                lines.emplace_back(paragraph);
            }
            if (end == std::wstring_view::npos) break;
            remaining.remove_prefix(end + 1);
        }
    }

    if (format.endEllipsis) {
        // Counts whole lines only, 2 for a height of 50 and a line height of 20, but never less
        // than one, so there is always a line to carry the dots.
        size_t fitting = std::max<size_t>(1, layout.lineHeight > 0 ? rect.Height() / layout.lineHeight : 1);
        if (!format.singleLine && lines.size() > fitting) {
            std::wstring last = lines[fitting - 1];
            // The lines that do not fit are joined onto the last one that does, so that the cut
            // below sees the text running on.
            for (size_t i = fitting; i < lines.size(); ++i) last += L" " + lines[i];
            lines.resize(fitting);
            lines.back() = std::move(last);
        }
        for (auto& line : lines) line = Ellipsize(font, line, rect.Width());
    }

    int widest = 0;
    for (const auto& line : lines) {
        Line arranged{line, WidthOf(font, line)};
        widest = std::max(widest, arranged.width);
        layout.lines.push_back(std::move(arranged));
    }
    int height = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    int left = rect.left, top = rect.top;
    // The block is placed by its widest line and may stick out of the rectangle: 120 pixels
    // centred in 100 start 10 to the left, and drawing clips both ends.
    if (format.horizontal == TextFormat::Horizontal::Center) left += (rect.Width() - widest) / 2;
    if (format.horizontal == TextFormat::Horizontal::Right) left = rect.right - widest;
    if (format.vertical == TextFormat::Vertical::Center) top += (rect.Height() - height) / 2;
    if (format.vertical == TextFormat::Vertical::Bottom) top = rect.bottom - height;
    layout.bounds = {left, top, left + widest, top + height};
    return layout;
}

Rect TextPainter::Measure(const FontSpec& font, std::wstring_view text, const Rect& rect, const TextFormat& format) {
    return Arrange(font, text, rect, format).bounds;
}

TextPainter::Piece TextPainter::PieceOf(int left, int top, const Surface& glyphs) {
    Piece piece{left, top, glyphs.Width(), {}, {}};
    for (int y = 0; y < glyphs.Height(); ++y) {
        const uint32_t* row = glyphs.Row(y);
        int first = 0, last = glyphs.Width();
        while (first < last && Alpha(row[first]) == 0) ++first;
        while (last > first && Alpha(row[last - 1]) == 0) --last;
        // The offset must be taken before this row's pixels are appended. A row 8 wide with ink in
        // columns 2 to 4 stores 2, 5 and three pixels; a blank row stores 8, 8 and none.
        piece.rows.push_back({first, last, piece.inked.size()});
        piece.inked.insert(piece.inked.end(), row + first, row + last);
    }
    return piece;
}

std::vector<TextPainter::Piece> TextPainter::Render(const FontSpec& font, std::wstring_view text, const Rect& rect,
                                                    const TextFormat& format) {
    std::vector<Piece> pieces;
    const Layout layout = Arrange(font, text, {0, 0, rect.Width(), rect.Height()}, format);
    // Whenever the font was found there is at least one line, so this also keeps a null font from
    // the ascent call below.
    if (layout.lines.empty()) return pieces;
    const int ascent = TTF_FontAscent(fonts_.Get(font));
    const Faces faces{fonts_, font};
    // Blended text takes the colour as it is and the glyphs' coverage as its alpha: one rendering
    // serves every colour.
    const SDL_Color color{255, 255, 255, 255};
    int y = layout.bounds.top;
    for (const auto& line : layout.lines) {
        int x = layout.bounds.left;
        if (format.horizontal == TextFormat::Horizontal::Center) x += (layout.bounds.Width() - line.width) / 2;
        if (format.horizontal == TextFormat::Horizontal::Right) x = layout.bounds.right - line.width;
        for (const auto& run : faces.Runs(line.text)) {
            // Runs of other faces share the line's baseline.
            pieces.push_back(PieceOf(x, y + ascent - TTF_FontAscent(run.font),
                                     Surface::Adopt(TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), color))));
            x += WidthOf(run.font, run.utf8);
        }
        y += layout.lineHeight;
    }
    return pieces;
}

std::size_t TextPainter::DrawnHash::operator()(const DrawnView& key) const {
    // Views and owned keys both hash through here, which lets a lookup by view find an owned key.
    // A field may be hashed only if the equality test compares it too, or equal keys could hash
    // apart.
    std::size_t hash = std::hash<std::wstring_view>{}(key.text);
    const auto mix = [&hash](std::size_t part) { hash ^= part + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); };
    mix(std::hash<std::string>{}(key.font.face));
    mix(static_cast<std::size_t>(key.font.size) << 3 | key.font.bold << 2 | key.font.italic << 1 | key.font.underline);
    mix(static_cast<std::size_t>(key.width) << 32 ^ static_cast<std::size_t>(key.height));
    const TextFormat& f = key.format;
    // Each alignment has three values and so takes two bits above the three flags: centred both
    // ways on a single line gives 32 + 8 + 4 = 44.
    mix(static_cast<std::size_t>(f.horizontal) << 5 | static_cast<std::size_t>(f.vertical) << 3 | f.singleLine << 2 |
        f.wordBreak << 1 | f.endEllipsis);
    return hash;
}

const std::shared_ptr<const TextPainter::Drawn>& TextPainter::Find(const DrawnView& view) {
    if (const auto found = kept_.find(view); found != kept_.end()) {
        // Splicing moves the list node without invalidating iterators, so the one stored in the
        // map stays good.
        recent_.splice(recent_.begin(), recent_, found->second);
        return *found->second;
    }
    if (recent_.size() >= kKeptTexts) {
        // The map entry goes first, since the key to erase it by is read from the list entry
        // removed next. A caller still holding the drawing keeps it alive.
        kept_.erase(recent_.back()->key);
        recent_.pop_back();
    }
    // The view only refers to the caller's text and font, so the kept entry needs copies of its
    // own.
    DrawnKey key{view.font, std::wstring(view.text), view.width, view.height, view.format};
    std::vector<Piece> pieces = Render(view.font, view.text, {0, 0, view.width, view.height}, view.format);
    recent_.push_front(std::make_shared<const Drawn>(Drawn{key, std::move(pieces)}));
    kept_.emplace(std::move(key), recent_.begin());
    return recent_.front();
}

void TextPainter::Draw(Canvas& canvas, const FontSpec& font, std::wstring_view text, const Rect& rect, uint32_t argb,
                       const TextFormat& format, std::shared_ptr<const void>* kept) {
    argb = OpaqueIfNoAlpha(argb);
    const DrawnView view{font, text, rect.Width(), rect.Height(), format};
    const Drawn* drawn = kept != nullptr ? static_cast<const Drawn*>(kept->get()) : nullptr;
    // The full key is compared, so a changed text, font, size or format falls through to the
    // cache. A hit here does not touch the recency order; the cache may drop the text while the
    // caller goes on using it.
    if (drawn == nullptr || !DrawnEqual{}(drawn->key, view)) {
        const std::shared_ptr<const Drawn>& found = Find(view);
        if (kept != nullptr) *kept = found;
        drawn = found.get();
    }
    const std::vector<Piece>& pieces = drawn->pieces;
    if (pieces.empty()) return;
    const uint32_t rgb = argb & 0xFFFFFF;
    Canvas::ClipScope clip(canvas, rect);
    // Each piece is clipped once, not pixel by pixel: the legends of a keyboard's keys are drawn
    // again at every frame of its light.
    for (const Piece& piece : pieces) {
        const int left = rect.left + piece.left, top = rect.top + piece.top;
        const int height = static_cast<int>(piece.rows.size());
        const Rect area = Rect{left, top, left + piece.width, top + height}.Intersect(canvas.Clip());
        for (int y = area.top; y < area.bottom; ++y) {
            const Piece::Row& row = piece.rows[y - top];
            // Narrows the row to the columns that are both inked and inside the clip; a blank row
            // leaves none.
            const int from = std::max(area.left, left + row.first), to = std::min(area.right, left + row.last);
            if (from >= to) continue;
            // Skips the inked pixels cut off on the left: with the piece at 100, ink from column 2
            // and the clip starting at 105, reading begins 3 pixels into the row.
            const uint32_t* pixels = piece.inked.data() + row.at + (from - left - row.first);
            uint32_t* out = canvas.Target().Row(y) + from;
            // The glyphs are white with their coverage as alpha: tinted, they are the text's colour.
            if (canvas.ClipIsOpaque() || AllOpaque(out, to - from)) {
                DrawTintedOverOpaque(out, pixels, to - from, rgb, static_cast<uint8_t>(Alpha(argb)), 255);
                continue;
            }
            for (int x = 0; x < to - from; ++x) {
                // Pixels without coverage leave the target as it is. The others take the text's
                // colour with the coverage as alpha, so coverage 0x80 and colour 0x112233 make
                // 0x80112233, and the text's own alpha is passed separately.
                if (const uint32_t coverage = Alpha(pixels[x]))
                    out[x] = BlendOver(out[x], coverage << 24 | rgb, Alpha(argb));
            }
        }
    }
}

}  // namespace sdl
