/*
 * Paints shapes and pixel blocks onto a Surface, cut to the current clip. Upright rectangles and
 * lines write whole pixels; curved and slanted shapes hand FillCoverage a bounding rectangle and
 * an inside test, and it blends a pixel by the share of its sample points inside. Rounded
 * rectangles also name the spans of a row whose answer is known, which saves sampling. clipOpaque_
 * records that an opaque fill has covered the clip, and clip changes keep it only where it still
 * holds.
 */
#include "platform/dui/sdl/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "platform/dui/sdl/Blend.h"

namespace sdl {
namespace {

// Sample points per side of a pixel, so 16 in all.
constexpr int kSamples = 4;

// Rounds outwards, so no touched pixel is lost: x = 1.3 with width 2 gives columns 1 to 3.
Rect BoundsOf(float x, float y, float width, float height) {
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), static_cast<int>(std::ceil(x + width)),
            static_cast<int>(std::ceil(y + height))};
}

bool InsideEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    if (rx <= 0 || ry <= 0) return false;
    float dx = (px - cx) / rx;
    float dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// Inside a rectangle whose corners are cut by quarter ellipses of radii rx, ry.
bool InsideRoundRect(float px, float py, float left, float top, float right, float bottom, float rx, float ry) {
    if (px < left || px >= right || py < top || py >= bottom) return false;
    // Radii stop at half the side, or opposite corners would overlap: 10 in a width of 12 becomes
    // 6.
    rx = std::min(rx, (right - left) / 2);
    ry = std::min(ry, (bottom - top) / 2);
    if (rx <= 0 || ry <= 0) return true;
    // The centre of the nearest corner ellipse, or the point's own coordinate between corners.
    // From 0 to 20 with rx = 5, px = 3 gives 5, and px = 10 gives 10, which needs no ellipse test.
    float cx = px < left + rx ? left + rx : (px > right - rx ? right - rx : px);
    float cy = py < top + ry ? top + ry : (py > bottom - ry ? bottom - ry : py);
    if (cx == px || cy == py) return true;
    return InsideEllipse(px, py, cx, cy, rx, ry);
}

// Columns [left, right) of a row.
struct Span {
    int left = 0;
    int right = 0;
    bool Holds(int x) const { return x >= left && x < right; }
};

// The pixels of a row for which every sample point is inside (full) or none is (clear).
struct RowSpans {
    // Two spans, because a ring is full on either side of its hole.
    Span full[2];
    Span clear;
};

// The pixels of a rectangle with corners cut by quarter ellipses (as InsideRoundRect has it) of
// which every sample point is inside: on the rows between the corners all of them, elsewhere
// those between the corners' columns. Sample points lie 1/8, 3/8, 5/8 and 7/8 into a pixel.
class RoundRectInterior {
public:
    RoundRectInterior(float left, float top, float right, float bottom, float rx, float ry)
        : left_(static_cast<int>(left)), top_(static_cast<int>(top)), right_(static_cast<int>(right)),
          bottom_(static_cast<int>(bottom)) {
        rx = std::min(rx, (right - left) / 2);
        ry = std::min(ry, (bottom - top) / 2);
        const bool square = rx <= 0 || ry <= 0;
        constexpr float kFirst = 0.5f / kSamples, kLast = 1 - kFirst;
        // A row is full when its first sample is not above the upper corner centres and its last
        // not below the lower ones. For top = 0, bottom = 20 and ry = 2.5 the band is rows 3 to
        // 16, with samples from 3.125 to 16.875, within 2.5 to 17.5.
        bandTop_ = square ? top_ : static_cast<int>(std::ceil(top + ry - kFirst));
        bandBottom_ = square ? bottom_ : static_cast<int>(std::floor(bottom - ry - kLast)) + 1;
        columns_.left = square ? left_ : std::max(left_, static_cast<int>(std::ceil(left + rx - kFirst)));
        columns_.right = square ? right_ : std::min(right_, static_cast<int>(std::floor(right - rx - kLast)) + 1);
    }
    Span Full(int y) const {
        if (y < top_ || y >= bottom_) return {};
        if (y >= bandTop_ && y < bandBottom_) return {left_, right_};
        return columns_;
    }

private:
    int left_, top_, right_, bottom_;
    int bandTop_, bandBottom_;
    Span columns_;
};

}  // namespace

Canvas::Canvas(Surface& target) : target_(target), clip_{0, 0, target.Width(), target.Height()} {}

void Canvas::SetClip(const Rect& clip) {
    // Replaces the old clip rather than narrowing it. Limiting it to the surface keeps the row
    // writes below in range.
    const Rect inside = clip.Intersect({0, 0, target_.Width(), target_.Height()});
    // The flag survives only when the new clip lies wholly inside the old one, whose pixels were
    // covered.
    clipOpaque_ = clipOpaque_ && inside.Intersect(clip_) == inside;
    clip_ = inside;
}

void Canvas::RestoreClip(const ClipState& state) {
    clip_ = state.clip.Intersect({0, 0, target_.Width(), target_.Height()});
    // A clip trimmed by the surface is not the saved one, so the flag is dropped.
    clipOpaque_ = state.opaque && clip_ == state.clip;
}

void Canvas::BlendPixel(int x, int y, uint32_t argb, uint32_t coverage) {
    if (!clip_.Contains(x, y)) return;
    uint32_t& pixel = target_.Row(y)[x];
    pixel = BlendOver(pixel, argb, coverage);
}

void Canvas::FillRect(const Rect& rect, uint32_t argb) {
    Rect area = rect.Intersect(clip_);
    if (area.IsEmpty() || Alpha(argb) == 0) return;
    // An opaque colour covers what was there: its rows are filled, not blended.
    if (Alpha(argb) == 0xFF) {
        for (int y = area.top; y < area.bottom; ++y) {
            uint32_t* row = target_.Row(y);
            std::fill(row + area.left, row + area.right, argb);
        }
        // area is already cut to the clip, so equality means the fill covered all of it. A smaller
        // fill leaves the flag alone.
        clipOpaque_ = clipOpaque_ || area == clip_;
        return;
    }
    // Blending needs no change to clipOpaque_: over an opaque pixel BlendOver returns alpha 255.
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = target_.Row(y);
        for (int x = area.left; x < area.right; ++x) row[x] = BlendOver(row[x], argb);
    }
}

void Canvas::DrawRect(const Rect& rect, int size, uint32_t argb) {
    if (size <= 0 || rect.IsEmpty()) return;
    if (size * 2 >= rect.Width() || size * 2 >= rect.Height()) {
        FillRect(rect, argb);
        return;
    }
    // The side strips run only between the top and bottom ones, so a translucent colour is not
    // blended twice in the corners. For {0, 0, 10, 8} and size 2 they cover rows 2 to 5.
    FillRect({rect.left, rect.top, rect.right, rect.top + size}, argb);
    FillRect({rect.left, rect.bottom - size, rect.right, rect.bottom}, argb);
    FillRect({rect.left, rect.top + size, rect.left + size, rect.bottom - size}, argb);
    FillRect({rect.right - size, rect.top + size, rect.right, rect.bottom - size}, argb);
}

void Canvas::DrawLine(int x0, int y0, int x1, int y1, int size, uint32_t argb) {
    if (size <= 0) return;
    // An even size puts its extra pixel below or to the right: size 2 has none before and one
    // after, size 3 one on each side.
    int before = (size - 1) / 2;
    if (y0 == y1) {
        FillRect({std::min(x0, x1), y0 - before, std::max(x0, x1) + 1, y0 - before + size}, argb);
        return;
    }
    if (x0 == x1) {
        FillRect({x0 - before, std::min(y0, y1), x0 - before + size, std::max(y0, y1) + 1}, argb);
        return;
    }
    // Distance of a sample point to the segment between the pixel centres.
    float ax = x0 + 0.5f, ay = y0 + 0.5f, bx = x1 + 0.5f, by = y1 + 0.5f;
    float dx = bx - ax, dy = by - ay;
    float lengthSquared = dx * dx + dy * dy;
    float half = size / 2.0f;
    Rect bounds = BoundsOf(std::min(ax, bx) - half, std::min(ay, by) - half, std::abs(dx) + size, std::abs(dy) + size);
    FillCoverage(bounds, argb, [&](float px, float py) {
        // Clamping t picks the nearest point of the segment, which rounds the ends. lengthSquared
        // is not zero, as equal x or equal y returned above.
        float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / lengthSquared, 0.0f, 1.0f);
        float ex = ax + t * dx - px, ey = ay + t * dy - py;
        return ex * ex + ey * ey <= half * half;
    });
}

void Canvas::FillRoundRect(const Rect& rect, int roundX, int roundY, uint32_t argb) {
    if (roundX <= 0 || roundY <= 0) {
        FillRect(rect, argb);
        return;
    }
    // roundX and roundY are the full width and height of the corner ellipses, so the radii are
    // half.
    float rx = roundX / 2.0f, ry = roundY / 2.0f;
    const RoundRectInterior interior(rect.left, rect.top, rect.right, rect.bottom, rx, ry);
    FillCoverage(
        rect, argb,
        [&](float px, float py) { return InsideRoundRect(px, py, rect.left, rect.top, rect.right, rect.bottom, rx, ry); },
        [&](int y) { return RowSpans{{interior.Full(y), {}}, {}}; });
}

void Canvas::DrawRoundRect(const Rect& rect, int size, int roundX, int roundY, uint32_t argb) {
    if (size <= 0) return;
    if (roundX <= 0 || roundY <= 0) {
        DrawRect(rect, size, argb);
        return;
    }
    float rx = roundX / 2.0f, ry = roundY / 2.0f;
    float s = static_cast<float>(size);
    const RoundRectInterior outer(rect.left, rect.top, rect.right, rect.bottom, rx, ry);
    // A thick stroke turns the hole inside out, so no point passes its test and the whole shape
    // fills: width 6 and size 4 give 4 to 2.
    const Rect hole{rect.left + size, rect.top + size, rect.right - size, rect.bottom - size};
    const RoundRectInterior inner(hole.left, hole.top, hole.right, hole.bottom, std::max(rx - s, 0.0f),
                                  std::max(ry - s, 0.0f));
    FillCoverage(
        rect, argb,
        [&](float px, float py) {
            return InsideRoundRect(px, py, rect.left, rect.top, rect.right, rect.bottom, rx, ry) &&
                   !InsideRoundRect(px, py, hole.left, hole.top, hole.right, hole.bottom, std::max(rx - s, 0.0f),
                                    std::max(ry - s, 0.0f));
        },
        [&](int y) {
            // Full: inside the outer shape and on no sample inside the hole, which the rows above
            // and below it and the columns beside it are; clear: wholly inside the hole.
            const Span full = outer.Full(y);
            if (hole.IsEmpty() || y < hole.top || y >= hole.bottom) return RowSpans{{full, {}}, {}};
            // Outer columns 0 to 20 with a hole from 2 to 18 give the spans 0 to 2 and 18 to 20.
            // In corner rows a span can come out reversed; it then holds nothing and its pixels
            // are sampled.
            return RowSpans{{{full.left, std::min(full.right, hole.left)}, {std::max(full.left, hole.right), full.right}},
                            inner.Full(y)};
        });
}

void Canvas::PutOpaquePixels(const Rect& rect, const uint32_t* pixels) {
    PutOpaqueRows(rect, [&](int row, int column, int count, uint32_t* out) {
        std::copy_n(pixels + static_cast<std::size_t>(row) * rect.Width() + column, count, out);
    });
}

void Canvas::DrawPixels(const Rect& rect, const uint32_t* pixels) {
    const Rect area = rect.Intersect(clip_);
    const int width = rect.Width();
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = target_.Row(y);
        // Shifted back by rect.left so that the surface column x is the index. With left = 10 and
        // width 4, the second row gets offset -6, and x = 10 reads value 4.
        const uint32_t* source = pixels + static_cast<ptrdiff_t>(y - rect.top) * width - rect.left;
        for (int x = area.left; x < area.right; ++x) row[x] = BlendOver(row[x], source[x]);
    }
}

void Canvas::FillEllipse(float x, float y, float width, float height, uint32_t argb) {
    float rx = width / 2, ry = height / 2;
    FillCoverage(BoundsOf(x, y, width, height), argb,
                 [&](float px, float py) { return InsideEllipse(px, py, x + rx, y + ry, rx, ry); });
}

void Canvas::FillPie(float x, float y, float width, float height, float startAngle, float sweepAngle,
                     uint32_t argb) {
    if (sweepAngle == 0) return;
    if (std::abs(sweepAngle) >= 360) {
        FillEllipse(x, y, width, height, argb);
        return;
    }
    // A backward sweep becomes a forward one from its far end: 90 with -30 becomes 60 with 30.
    if (sweepAngle < 0) {
        startAngle += sweepAngle;
        sweepAngle = -sweepAngle;
    }
    // fmod keeps the sign, so -30 stays -30 and needs the added 360 to become 330.
    startAngle = std::fmod(startAngle, 360.0f);
    if (startAngle < 0) startAngle += 360;
    float rx = width / 2, ry = height / 2;
    float cx = x + rx, cy = y + ry;
    FillCoverage(BoundsOf(x, y, width, height), argb, [&](float px, float py) {
        if (!InsideEllipse(px, py, cx, cy, rx, ry)) return false;
        // y grows downwards, so atan2 already turns clockwise on screen.
        float angle = std::atan2(py - cy, px - cx) * 180.0f / std::numbers::pi_v<float>;
        // Adding 720 keeps the argument positive, as angle - startAngle does not fall below -540.
        // A start of 330 and a point at 10 degrees give 400, so an offset of 40, inside a sweep of
        // 60.
        float offset = std::fmod(angle - startAngle + 720.0f, 360.0f);
        return offset <= sweepAngle;
    });
}

template <class Inside>
void Canvas::FillCoverage(const Rect& bounds, uint32_t argb, Inside inside) {
    FillCoverage(bounds, argb, inside, [](int) { return RowSpans{}; });
}

template <class Inside, class Spans>
void Canvas::FillCoverage(const Rect& bounds, uint32_t argb, Inside inside, Spans spans) {
    // The bounds must enclose the shape, as nothing outside them is drawn.
    Rect area = bounds.Intersect(clip_);
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = target_.Row(y);
        const RowSpans known = spans(y);
        for (int x = area.left; x < area.right; ++x) {
            if (known.clear.Holds(x)) continue;
            if (known.full[0].Holds(x) || known.full[1].Holds(x)) {
                // The same coverage 16 hits would give, without the 16 tests.
                row[x] = BlendOver(row[x], argb, 255);
                continue;
            }
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
                }
            }
            // 4 hits of 16 give 63 and all 16 give 255. A pixel is blended at most once per shape,
            // so a translucent colour stays even.
            if (hits) row[x] = BlendOver(row[x], argb, hits * 255 / (kSamples * kSamples));
        }
    }
}

}  // namespace sdl
