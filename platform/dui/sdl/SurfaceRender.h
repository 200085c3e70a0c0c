#pragma once
// The toolkit's drawing interface over an SDL surface: what the offscreen backend draws into and
// what a window presents.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dui/Render.h"
#include "platform/dui/sdl/Canvas.h"
#include "platform/dui/sdl/DrawingResources.h"
#include "platform/dui/sdl/ImagePainter.h"
#include "platform/dui/sdl/Surface.h"

namespace sdl {

class SurfaceRender final : public IRender {
public:
    SurfaceRender(Surface& target, DrawingResources& resources);

    void FillRect(const RECT& rc, DWORD color) override;
    void DrawRect(const RECT& rc, int size, DWORD color) override;
    void DrawRoundRect(const RECT& rc, int size, int roundX, int roundY, DWORD color) override;
    void FillRoundRect(const RECT& rc, int roundX, int roundY, DWORD color) override;
    void DrawLine(POINT from, POINT to, int size, DWORD color) override;
    void FillEllipse(const RECT& bounds, DWORD color) override;
    void FillPie(const RECT& bounds, float startAngle, float sweepAngle, DWORD color) override;
    void DrawText(const RECT& rc, const CDuiString& text, DWORD color, const TFontInfo& font, UINT style,
                  const TTextKeep* keep) override;
    SIZE MeasureText(const CDuiString& text, const TFontInfo& font) override;
    SIZE MeasureWrappedText(const CDuiString& text, const TFontInfo& font, int width, UINT style) override;
    bool DrawImage(const RECT& rcDest, const TImageInfo& image, const TDrawInfo& info, const TImageTint& tint) override;
    void DrawPixels(const RECT& rcDest, const DWORD* pixels) override;
    void PushClip(const RECT& rc) override;
    void PopClip() override;
    TPixelCopy CopyPixels(const RECT& rc) override;
    bool HoldsPixels(const TPixelCopy& copy) override;
    bool PutPixels(const TPixelCopy& copy) override;
    bool DrawImageOver(const TPixelCopy& under, const RECT& rcDest, const TImageInfo& image, const TDrawInfo& info,
                       const TImageTint& tint) override;
    bool DrawImageOverAgain(const TPixelCopy& under, const TImageTint& tint) override;

    // Maps the platform's DT_ flags onto the text layout.
    static TextFormat FormatOf(UINT style);
    static FontSpec SpecOf(const TFontInfo& font);

private:
    // An image found and how the painter is to draw it.
    struct ImageDraw {
        const Surface* image;
        ImageDrawParams params;
    };
    std::optional<ImageDraw> DrawOf(const RECT& rcDest, const TImageInfo& image, const TDrawInfo& info,
                                    const TImageTint& tint);
    static void ApplyTint(ImageDrawParams& params, const TImageTint& tint);
    // Whether the copy is this target's and may be put back.
    bool Puttable(const TPixelCopy& copy);

    Canvas canvas_;
    DrawingResources& resources_;
    // Tells this target's pixel copies from those of any other, one made later at the same address too.
    std::uint64_t serial_;
    std::vector<Canvas::ClipState> clips_;
};

}  // namespace sdl
