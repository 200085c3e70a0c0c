#include "platform/dui/sdl/ImagePainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/dui/sdl/Blend.h"
#include "platform/dui/sdl/RowFacts.h"
#include "platform/dui/sdl/TintedRow.h"

namespace sdl {
namespace {

struct Look {
    uint8_t fade;
    bool tinted;
    uint32_t tint;
    uint8_t strength;
};

// Maps destination pixel d (0-based in a destination span of length dn) to a source position
// in a source span of length sn: exact when tiled or unscaled, else the pixel-centre position
// for bilinear sampling.
float SourcePosition(int d, int dn, int sn, bool tiled) {
    if (tiled) return static_cast<float>(d % sn);
    if (dn == sn) return static_cast<float>(d);
    float position = (d + 0.5f) * sn / dn - 0.5f;
    return std::clamp(position, 0.0f, static_cast<float>(sn - 1));
}

// The two source pixels a destination position falls between (0-based in the span) and the
// weight of the second.
struct Tap {
    int first;
    int second;
    float weight;
};

Tap TapAt(float position, int span) {
    const int first = static_cast<int>(position);
    return {first, std::min(first + 1, span - 1), position - first};
}

// Bilinear sample between rows `r0` and `r1` of the source part, in premultiplied space so
// transparent neighbours do not darken the edges.
uint32_t Sample(const uint32_t* r0, const uint32_t* r1, const Tap& column, float wy) {
    const float wx = column.weight;
    if (wx == 0 && wy == 0) return r0[column.first];
    uint32_t corners[4] = {r0[column.first], r0[column.second], r1[column.first], r1[column.second]};
    float weights[4] = {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy};
    float a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        float pa = Alpha(corners[i]) * weights[i];
        a += pa;
        r += Red(corners[i]) * pa;
        g += Green(corners[i]) * pa;
        b += Blue(corners[i]) * pa;
    }
    if (a < 0.5f) return 0;
    auto channel = [a](float premultiplied) {
        return static_cast<uint32_t>(std::clamp(premultiplied / a + 0.5f, 0.0f, 255.0f));
    };
    return Argb(static_cast<uint32_t>(a + 0.5f), channel(r), channel(g), channel(b));
}

uint32_t ApplyLook(uint32_t pixel, const Look& look) {
    uint32_t a = Alpha(pixel);
    if (look.tinted) {
        pixel = Argb(Mul255(a, look.strength), Mul255(Red(pixel), Red(look.tint)),
                     Mul255(Green(pixel), Green(look.tint)), Mul255(Blue(pixel), Blue(look.tint)));
    }
    return pixel;
}

// The part's pixels on one row, before the look: source pixels as they are where the mapping
// is exact, bilinear samples elsewhere.
void SampleRow(const Surface& image, const Rect& source, const std::vector<Tap>& columns, const Tap& row,
               uint32_t* out) {
    const uint32_t* r0 = image.Row(source.top + row.first) + source.left;
    const uint32_t* r1 = image.Row(source.top + row.second) + source.left;
    for (const Tap& column : columns)
        *out++ = Sample(r0, r1, column, row.weight);
}

// Pixels drawn one to one over the canvas row, with what is known of them and of what is under them.
void DrawRow(uint32_t* out, const uint32_t* pixels, int count, const Look& look, const RowFacts& facts,
             bool overOpaque) {
    // Most rows of a framed picture and of a key's cap cover what is under them.
    if (!look.tinted && look.fade == 255 && facts.opaque) {
        std::copy(pixels, pixels + count, out);
        return;
    }
    if (overOpaque || AllOpaque(out, count)) {
        // Untinted is tinted white at full strength, which leaves every channel as it is.
        const uint32_t tint = look.tinted ? look.tint : 0xFFFFFFu;
        const uint8_t strength = look.tinted ? look.strength : 255;
        if (!facts.oneColour) {
            DrawTintedOverOpaque(out, pixels, count, tint, strength, look.fade);
        } else if (OneColour(out, count)) {
            // One colour over one colour, as a light over its cap's face: blended once.
            FillTintedOverOpaque(out, 1, pixels[0], tint, strength, look.fade);
            std::fill(out + 1, out + count, out[0]);
        } else {
            FillTintedOverOpaque(out, count, pixels[0], tint, strength, look.fade);
        }
        return;
    }
    if (look.tinted) {
        // A light's image is mostly clear around its shape: those pixels leave the canvas as it is.
        for (int i = 0; i < count; ++i)
            if (Alpha(pixels[i]) != 0)
                out[i] = BlendOver(out[i], ApplyLook(pixels[i], look), look.fade);
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = BlendOver(out[i], pixels[i], look.fade);
}

// A row of pixels seen for the first time.
void DrawRow(uint32_t* out, const uint32_t* pixels, int count, const Look& look, bool overOpaque) {
    DrawRow(out, pixels, count, look, FactsOf(pixels, count), overOpaque);
}

// Where each destination column of `area` samples the part (`offset` is the destination's left).
void MapColumns(std::vector<Tap>& columns, int left, int right, int offset, int destWidth, int sourceWidth,
                bool tiled) {
    columns.resize(static_cast<std::size_t>(right - left));
    for (int x = left; x < right; ++x)
        columns[x - left] = TapAt(SourcePosition(x - offset, destWidth, sourceWidth, tiled), sourceWidth);
}

Surface Resample(const Surface& image, const Rect& source, int width, int height, bool xtiled, bool ytiled) {
    Surface part(width, height);
    std::vector<Tap> columns;
    MapColumns(columns, 0, width, 0, width, source.Width(), xtiled);
    for (int y = 0; y < height; ++y)
        SampleRow(image, source, columns, TapAt(SourcePosition(y, height, source.Height(), ytiled), source.Height()),
                  part.Row(y));
    return part;
}

void DrawPart(Canvas& canvas, const Surface& image, const Rect& source, const Rect& dest, bool xtiled, bool ytiled,
              const Look& look, ResampledParts* parts) {
    if (source.IsEmpty() || dest.IsEmpty()) return;
    const Rect area = dest.Intersect(canvas.Clip());
    if (area.IsEmpty()) return;
    Surface& target = canvas.Target();
    const bool overOpaque = canvas.ClipIsOpaque();
    if (parts != nullptr) {
        const ResampledParts::Key key{&image, source, dest.Width(), dest.Height(), xtiled, ytiled};
        const ResampledParts::Part* part = parts->Find(key);
        if (part == nullptr)
            part = &parts->Keep(key, Resample(image, source, dest.Width(), dest.Height(), xtiled, ytiled));
        if (part->colour && Alpha(*part->colour) == 255 && !look.tinted && look.fade == 255) {
            canvas.FillRect(area, *part->colour);
            return;
        }
        for (int y = area.top; y < area.bottom; ++y)
            DrawRow(target.Row(y) + area.left, part->pixels.Row(y - dest.top) + area.left - dest.left, area.Width(), look,
                    part->rows[y - dest.top], overOpaque);
        return;
    }
    const bool unscaled = dest.Width() == source.Width() && dest.Height() == source.Height();
    if (unscaled && !xtiled && !ytiled) {
        for (int y = area.top; y < area.bottom; ++y)
            DrawRow(target.Row(y) + area.left, image.Row(source.top + y - dest.top) + source.left + area.left - dest.left,
                    area.Width(), look, overOpaque);
        return;
    }
    // Where each column samples is the same on every row: worked out once, in buffers kept
    // between parts (a window paints many).
    thread_local std::vector<Tap> columns;
    thread_local std::vector<uint32_t> samples;
    MapColumns(columns, area.left, area.right, dest.left, dest.Width(), source.Width(), xtiled);
    samples.resize(columns.size());
    for (int y = area.top; y < area.bottom; ++y) {
        const Tap row = TapAt(SourcePosition(y - dest.top, dest.Height(), source.Height(), ytiled), source.Height());
        SampleRow(image, source, columns, row, samples.data());
        DrawRow(target.Row(y) + area.left, samples.data(), area.Width(), look, overOpaque);
    }
}

// Corner widths that fit: when two opposite corners do not fit the span, both shrink alike.
void FitCorners(int& first, int& second, int span) {
    first = std::max(first, 0);
    second = std::max(second, 0);
    if (first + second > span && first + second > 0) {
        int total = first + second;
        first = first * span / total;
        second = span - first;
    }
}

}  // namespace

uint32_t ImagePainter::DecodeLightColor(uint32_t word) {
    uint32_t red = word & 0xFF, blue = (word >> 8) & 0xFF, green = (word >> 16) & 0xFF;
    return (red << 16) | (green << 8) | blue;
}

bool ImagePainter::Draw(Canvas& canvas, const Surface& image, const ImageDrawParams& params) {
    Rect whole{0, 0, image.Width(), image.Height()};
    Rect source = params.source.IsEmpty() ? whole : params.source.Intersect(whole);
    const Rect& dest = params.dest;
    if (source.IsEmpty() || dest.IsEmpty()) return false;
    Look look{params.fade, params.tinted, params.tint, params.strength};

    int sl = params.corner.left, sr = params.corner.right, st = params.corner.top, sb = params.corner.bottom;
    FitCorners(sl, sr, source.Width());
    FitCorners(st, sb, source.Height());
    int dl = sl, dr = sr, dt = st, db = sb;
    FitCorners(dl, dr, dest.Width());
    FitCorners(dt, db, dest.Height());

    // Column and row edges of the nine parts in source and destination.
    const int sx[4] = {source.left, source.left + sl, source.right - sr, source.right};
    const int sy[4] = {source.top, source.top + st, source.bottom - sb, source.bottom};
    const int dx[4] = {dest.left, dest.left + dl, dest.right - dr, dest.right};
    const int dy[4] = {dest.top, dest.top + dt, dest.bottom - db, dest.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && params.hole) continue;
            Rect s{sx[column], sy[row], sx[column + 1], sy[row + 1]};
            Rect d{dx[column], dy[row], dx[column + 1], dy[row + 1]};
            DrawPart(canvas, image, s, d, params.xtiled && column == 1, params.ytiled && row == 1, look, params.parts);
        }
    }
    return true;
}

}  // namespace sdl
