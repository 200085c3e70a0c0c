#pragma once
// Drawing of colours and shapes onto a surface, inside a clip rectangle: the fills and borders of
// the toolkit's paint steps, and the anti-aliased pies and ellipses of the program's own charts.
// Colours are 0xAARRGGBB with straight alpha (a skin's "#RRGGBB" reaches here already opaque).
#include <cstdint>

#include "platform/dui/sdl/Rect.h"
#include "platform/dui/sdl/Surface.h"

namespace sdl {

class Canvas {
public:
    explicit Canvas(Surface& target);

    Surface& Target() { return target_; }
    const Rect& Clip() const { return clip_; }
    // The clip is always inside the surface.
    void SetClip(const Rect& clip);
    // Whether every pixel inside the clip is opaque: known once an opaque fill has covered the
    // clip (a window's background), and kept while drawing, which never makes a pixel less
    // opaque, and while the clip only narrows. Drawing over opaque pixels needs no look at them.
    bool ClipIsOpaque() const { return clipOpaque_; }

    // The clip and what is known of it, to go back to.
    struct ClipState {
        Rect clip;
        bool opaque = false;
    };
    ClipState SaveClip() const { return {clip_, clipOpaque_}; }
    void RestoreClip(const ClipState& state);

    // Narrows the clip for its lifetime, then restores it.
    class ClipScope {
    public:
        ClipScope(Canvas& canvas, const Rect& clip) : canvas_(canvas), saved_(canvas.SaveClip()) {
            canvas.SetClip(saved_.clip.Intersect(clip));
        }
        ~ClipScope() { canvas_.RestoreClip(saved_); }
        ClipScope(const ClipScope&) = delete;
        ClipScope& operator=(const ClipScope&) = delete;

    private:
        Canvas& canvas_;
        ClipState saved_;
    };

    // One pixel blended over what is there, its alpha scaled by coverage (0-255); clipped.
    void BlendPixel(int x, int y, uint32_t argb, uint32_t coverage = 255);

    void FillRect(const Rect& rect, uint32_t argb);
    // A frame `size` pixels wide inside the rectangle.
    void DrawRect(const Rect& rect, int size, uint32_t argb);
    // A line `size` pixels wide from (x0, y0) to (x1, y1); slanted lines are anti-aliased.
    void DrawLine(int x0, int y0, int x1, int y1, int size, uint32_t argb);
    // Rounded rectangles; the corners are quarter ellipses `roundX` wide and `roundY` high.
    void FillRoundRect(const Rect& rect, int roundX, int roundY, uint32_t argb);
    void DrawRoundRect(const Rect& rect, int size, int roundX, int roundY, uint32_t argb);
    // Rows of pixels as wide and high as `rect`, blended over what is there; clipped.
    void DrawPixels(const Rect& rect, const uint32_t* pixels);
    // Rows of opaque pixels as wide and high as `rect`, put in place of what is there; clipped.
    void PutOpaquePixels(const Rect& rect, const uint32_t* pixels);
    // The same, each row's run inside the clip put by put(row, first column, count, out) with
    // row and column counted from the rectangle's corner.
    template <class Put>
    void PutOpaqueRows(const Rect& rect, Put put) {
        const Rect area = rect.Intersect(clip_);
        if (area.IsEmpty()) return;
        for (int y = area.top; y < area.bottom; ++y)
            put(y - rect.top, area.left - rect.left, area.Width(), target_.Row(y) + area.left);
        clipOpaque_ = clipOpaque_ || area == clip_;
    }
    // Anti-aliased ellipse inscribed in the rectangle (x, y, width, height).
    void FillEllipse(float x, float y, float width, float height, uint32_t argb);
    // Anti-aliased pie of that ellipse; angles in degrees, clockwise from the positive x axis.
    void FillPie(float x, float y, float width, float height, float startAngle, float sweepAngle, uint32_t argb);

private:
    // Fills the pixels of `bounds` by the share of 4 x 4 sample points for which inside(x, y) holds.
    template <class Inside>
    void FillCoverage(const Rect& bounds, uint32_t argb, Inside inside);
    // The same, sampling only the pixels outside the spans spans(y) gives for each row (where
    // every sample point is inside or none is): a large shape is sampled at its edges alone, to
    // the same pixels.
    template <class Inside, class Spans>
    void FillCoverage(const Rect& bounds, uint32_t argb, Inside inside, Spans spans);

    Surface& target_;
    Rect clip_;
    bool clipOpaque_ = false;
};

}  // namespace sdl
