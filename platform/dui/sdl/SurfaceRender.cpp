/*
 * Carries out the toolkit's drawing calls on one Surface: rectangles, styles and fonts are
 * translated and passed to a canvas, with text and images drawn through the shared
 * DrawingResources. Areas of the target can be copied out, compared and put back; each copy
 * carries the renderer's serial and is refused by any other renderer. Such a copy also keeps the
 * prepared result of an image drawn over it, so that a change of tint can be drawn again without
 * looking the image up. Clips form a stack, and each PushClip needs its PopClip.
 */
#include "platform/dui/sdl/SurfaceRender.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/dui/sdl/ImagePainter.h"
#include "platform/dui/sdl/LitCopy.h"
#include "platform/dui/sdl/RowFacts.h"
#include "platform/win/Utf8.h"

namespace sdl {
namespace {

Rect ToRect(const RECT& rc) { return {rc.left, rc.top, rc.right, rc.bottom}; }

// Numbers start at 1 and the counter is atomic, so renderers made on different threads still get
// different ones.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// True only when clipping to the target changes nothing: {-1, 0, 10, 10} would be cut to {0, 0,
// 10, 10} and fails. CopyPixels and HoldsPixels rely on this, as they walk whole rows without
// clipping.
bool Inside(const Rect& area, const Surface& target) {
    return !area.IsEmpty() && area.Intersect({0, 0, target.Width(), target.Height()}) == area;
}

}  // namespace

// A new renderer takes a new serial even for the same target, which makes the copies taken through
// an earlier one unusable here.
SurfaceRender::SurfaceRender(Surface& target, DrawingResources& resources)
    : canvas_(target), resources_(resources), serial_(NextSerial()) {}

// Left and top have no bit of their own, so without these flags the defaults of TextFormat stand.
// Where both flags of a pair are set the later test wins: DT_CENTER with DT_RIGHT gives Right.
TextFormat SurfaceRender::FormatOf(UINT style) {
    TextFormat format;
    if (style & DT_CENTER) format.horizontal = TextFormat::Horizontal::Center;
    if (style & DT_RIGHT) format.horizontal = TextFormat::Horizontal::Right;
    if (style & DT_VCENTER) format.vertical = TextFormat::Vertical::Center;
    if (style & DT_BOTTOM) format.vertical = TextFormat::Vertical::Bottom;
    format.singleLine = (style & DT_SINGLELINE) != 0;
    format.wordBreak = (style & DT_WORDBREAK) != 0;
    format.endEllipsis = (style & DT_END_ELLIPSIS) != 0;
    return format;
}

FontSpec SurfaceRender::SpecOf(const TFontInfo& font) {
    // A window's texts come in a few faces, most in one: the last face's name is not converted again.
    thread_local std::wstring wide;
    thread_local std::string face;
    // Both strings change together, so face is the conversion of wide; being per thread, they need
    // no lock.
    if (font.sFontName.str() != wide) {
        wide = font.sFontName.str();
        face = win::WideToUtf8(wide);
    }
    return {face, font.iSize, font.bBold, font.bItalic, font.bUnderline};
}

void SurfaceRender::FillRect(const RECT& rc, DWORD color) { canvas_.FillRect(ToRect(rc), color); }

void SurfaceRender::DrawRect(const RECT& rc, int size, DWORD color) { canvas_.DrawRect(ToRect(rc), size, color); }

void SurfaceRender::DrawRoundRect(const RECT& rc, int size, int roundX, int roundY, DWORD color) {
    canvas_.DrawRoundRect(ToRect(rc), size, roundX, roundY, color);
}

void SurfaceRender::FillRoundRect(const RECT& rc, int roundX, int roundY, DWORD color) {
    canvas_.FillRoundRect(ToRect(rc), roundX, roundY, color);
}

void SurfaceRender::DrawLine(POINT from, POINT to, int size, DWORD color) {
    canvas_.DrawLine(from.x, from.y, to.x, to.y, size, color);
}

// The canvas wants a position and a size, not two corners: left 10 and right 50 become a width of
// 40.
void SurfaceRender::FillEllipse(const RECT& bounds, DWORD color) {
    canvas_.FillEllipse(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, color);
}

void SurfaceRender::FillPie(const RECT& bounds, float startAngle, float sweepAngle, DWORD color) {
    canvas_.FillPie(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, startAngle,
                    sweepAngle, color);
}

void SurfaceRender::DrawText(const RECT& rc, const CDuiString& text, DWORD color, const TFontInfo& font, UINT style,
                             const TTextKeep* keep) {
    resources_.text.Draw(canvas_, SpecOf(font), text.str(), ToRect(rc), color, FormatOf(style),
                         keep != nullptr ? &keep->kept : nullptr);
}

SIZE SurfaceRender::MeasureText(const CDuiString& text, const TFontInfo& font) {
    // A quarter of the largest int is far beyond any text, yet leaves room to add such values
    // without overflow.
    constexpr int kUnbounded = std::numeric_limits<int>::max() / 4;
    TextFormat single;
    single.singleLine = true;
    Rect box = resources_.text.Measure(SpecOf(font), text.str(), {0, 0, kUnbounded, kUnbounded}, single);
    return SIZE{box.Width(), box.Height()};
}

// The width counts only for DT_WORDBREAK without DT_SINGLELINE; otherwise the text is measured as
// if it had endless room. The ellipsis is turned off so that the full text is measured, not a
// shortened one.
SIZE SurfaceRender::MeasureWrappedText(const CDuiString& text, const TFontInfo& font, int width, UINT style) {
    constexpr int kUnbounded = std::numeric_limits<int>::max() / 4;
    TextFormat format = FormatOf(style);
    format.endEllipsis = false;
    const bool wraps = format.wordBreak && !format.singleLine;
    const Rect box = resources_.text.Measure(SpecOf(font), text.str(), {0, 0, wraps ? width : kUnbounded, kUnbounded}, format);
    return SIZE{box.Width(), box.Height()};
}

// Gathers what a draw needs, or nothing when the image cannot be had. The result points at the
// image store's pixels and does not own them.
std::optional<SurfaceRender::ImageDraw> SurfaceRender::DrawOf(const RECT& rcDest, const TImageInfo& image,
                                                              const TDrawInfo& info, const TImageTint& tint) {
    const Surface* pixels = resources_.images.Get(std::wstring_view(image.sPath.str()), info.dwMask, image.nDPI);
    if (!pixels) return std::nullopt;
    // Source and corners are given at 100 %; an SVG's pixels are rendered at the window's scale.
    const auto scaled = [&](const RECT& rc) {
        // Without a nominal size there is no ratio to scale by, and the coordinates are taken as
        // pixels.
        if (image.nX <= 0 || image.nY <= 0) return ToRect(rc);
        // Edges are rounded, not widths, so rectangles that share an edge still share it
        // afterwards. With a nominal width of 20 and 30 actual pixels, 10 becomes 15.
        const auto x = [&](LONG v) { return static_cast<int>(std::lround(double(v) * pixels->Width() / image.nX)); };
        const auto y = [&](LONG v) { return static_cast<int>(std::lround(double(v) * pixels->Height() / image.nY)); };
        return Rect{x(rc.left), y(rc.top), x(rc.right), y(rc.bottom)};
    };
    ImageDrawParams params;
    params.dest = ToRect(rcDest);
    params.source = scaled(info.rcSource);
    params.corner = scaled(info.rcCorner);
    params.fade = info.uFade;
    params.hole = info.bHole;
    params.xtiled = info.bTiledX;
    params.ytiled = info.bTiledY;
    ApplyTint(params, tint);
    params.parts = &resources_.images.Parts();
    return ImageDraw{pixels, params};
}

// Shared by first draws and repeats, so both read a tint alike. The strength is clamped before it
// is narrowed: 300 becomes 255, where a bare cast would give 44.
void SurfaceRender::ApplyTint(ImageDrawParams& params, const TImageTint& tint) {
    params.tinted = tint.bEnabled;
    params.tint = ImagePainter::DecodeLightColor(tint.dwColor);
    params.strength = static_cast<uint8_t>(std::clamp(tint.iStrength, 0, 255));
}

bool SurfaceRender::DrawImage(const RECT& rcDest, const TImageInfo& image, const TDrawInfo& info, const TImageTint& tint) {
    const std::optional<ImageDraw> draw = DrawOf(rcDest, image, info, tint);
    return draw && ImagePainter::Draw(canvas_, *draw->image, draw->params);
}

// Draws the image by way of a LitCopy made from the pixels in `under` and stores it there,
// although `under` is const. Later calls reuse it while it fits the image and parameters, and
// replace it otherwise. False means nothing was drawn this way.
bool SurfaceRender::DrawImageOver(const TPixelCopy& under, const RECT& rcDest, const TImageInfo& image,
                                  const TDrawInfo& info, const TImageTint& tint) {
    if (!Puttable(under)) return false;
    const std::optional<ImageDraw> draw = DrawOf(rcDest, image, info, tint);
    if (!draw) return false;
    // The cast checks nothing, so `kept` of a pixel copy may hold only a LitCopy.
    auto lit = std::static_pointer_cast<LitCopy>(under.kept);
    if (!lit || !lit->IsFor(*draw->image, draw->params)) {
        lit = LitCopy::Make(ToRect(under.rc), under.pixels.data(), *draw->image, draw->params);
        if (!lit) return false;
        under.kept = lit;
    }
    lit->Draw(canvas_, draw->params);
    return true;
}

// Needs an earlier DrawImageOver on the same copy. Image and geometry come from what that call
// left in the LitCopy; only the tint is new.
bool SurfaceRender::DrawImageOverAgain(const TPixelCopy& under, const TImageTint& tint) {
    const auto lit = std::static_pointer_cast<LitCopy>(under.kept);
    if (!lit || !Puttable(under)) return false;
    ImageDrawParams params = lit->Drawn();
    ApplyTint(params, tint);
    lit->Draw(canvas_, params);
    return true;
}

void SurfaceRender::DrawPixels(const RECT& rcDest, const DWORD* pixels) {
    if (pixels) canvas_.DrawPixels(ToRect(rcDest), pixels);
}

void SurfaceRender::PushClip(const RECT& rc) {
    // Saved before it is narrowed, so PopClip can bring back the exact state. Nested clips only
    // shrink: {0, 0, 100, 100} with {50, 50, 200, 200} leaves {50, 50, 100, 100}.
    clips_.push_back(canvas_.SaveClip());
    canvas_.SetClip(canvas_.Clip().Intersect(ToRect(rc)));
}

void SurfaceRender::PopClip() {
    // A pop without a push is ignored.
    if (clips_.empty()) return;
    canvas_.RestoreClip(clips_.back());
    clips_.pop_back();
}

// An area that is empty or reaches outside the target gives an empty copy, not a trimmed one. Rows
// are stored without padding, width times height pixels in all.
TPixelCopy SurfaceRender::CopyPixels(const RECT& rc) {
    const Rect area = ToRect(rc);
    Surface& target = canvas_.Target();
    if (!Inside(area, target)) return {};
    TPixelCopy copy;
    copy.uTarget = serial_;
    copy.rc = rc;
    copy.pixels.reserve(static_cast<std::size_t>(area.Width()) * area.Height());
    for (int y = area.top; y < area.bottom; ++y)
        copy.pixels.insert(copy.pixels.end(), target.Row(y) + area.left, target.Row(y) + area.right);
    // Found out once here, so that Puttable need not scan the pixels at each use.
    copy.bOpaque = AllOpaque(copy.pixels.data(), static_cast<int>(copy.pixels.size()));
    return copy;
}

// Compares row by row and stops at the first difference. The copy advances by its own width, the
// target by its pitch. Unlike putting back, this also works for copies that are not opaque.
bool SurfaceRender::HoldsPixels(const TPixelCopy& copy) {
    const Rect area = ToRect(copy.rc);
    Surface& target = canvas_.Target();
    if (copy.uTarget != serial_ || copy.IsEmpty() || !Inside(area, target)) return false;
    const DWORD* pixels = copy.pixels.data();
    for (int y = area.top; y < area.bottom; ++y, pixels += area.Width())
        if (!std::equal(pixels, pixels + area.Width(), target.Row(y) + area.left)) return false;
    return true;
}

// The common gate of PutPixels, DrawImageOver and DrawImageOverAgain.
bool SurfaceRender::Puttable(const TPixelCopy& copy) {
    // Only opaque pixels are put back: clear ones would make untrue what the canvas knows of its clip.
    return copy.uTarget == serial_ && !copy.IsEmpty() && copy.bOpaque && Inside(ToRect(copy.rc), canvas_.Target());
}

bool SurfaceRender::PutPixels(const TPixelCopy& copy) {
    if (!Puttable(copy)) return false;
    canvas_.PutOpaquePixels(ToRect(copy.rc), copy.pixels.data());
    return true;
}

}  // namespace sdl
