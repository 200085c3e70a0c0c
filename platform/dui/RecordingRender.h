#pragma once
// A drawing backend that draws nothing and keeps every call, so tests can check what a paint draws.
#include <vector>

#include "platform/dui/Render.h"

class CRecordingRender final : public IRender {
public:
    enum class Kind {
        FillRect,
        DrawRect,
        DrawRoundRect,
        FillRoundRect,
        DrawLine,
        FillEllipse,
        FillPie,
        DrawText,
        DrawImage,
        DrawPixels
    };

    struct Call {
        Kind kind;
        RECT rc{0, 0, 0, 0};
        DWORD color = 0;
        int size = 0;
        SIZE round{0, 0};         // a rounded border's corner ellipse
        float startAngle = 0;
        float sweepAngle = 0;
        CDuiString text;          // the text, or the image name
        TFontInfo font;
        UINT style = 0;
        TDrawInfo image;
        TImageTint tint;
        std::vector<DWORD> pixels;   // what DrawPixels drew
    };

    void FillRect(const RECT& rc, DWORD color) override;
    void DrawRect(const RECT& rc, int size, DWORD color) override;
    void DrawRoundRect(const RECT& rc, int size, int roundX, int roundY, DWORD color) override;
    void FillRoundRect(const RECT& rc, int roundX, int roundY, DWORD color) override;
    void DrawLine(POINT from, POINT to, int size, DWORD color) override;
    void FillEllipse(const RECT& bounds, DWORD color) override;
    void FillPie(const RECT& bounds, float startAngle, float sweepAngle, DWORD color) override;
    void DrawText(const RECT& rc, const CDuiString& text, DWORD color, const TFontInfo& font, UINT style,
                  const TTextKeep* keep) override;
    // Every character counts as half the font size wide; a line is the font size high.
    SIZE MeasureText(const CDuiString& text, const TFontInfo& font) override;
    // As wide as the text's one line, and a line higher for every width it fills.
    SIZE MeasureWrappedText(const CDuiString& text, const TFontInfo& font, int width, UINT style) override;
    bool DrawImage(const RECT& rcDest, const TImageInfo& image, const TDrawInfo& info, const TImageTint& tint) override;
    void DrawPixels(const RECT& rcDest, const DWORD* pixels) override;
    void PushClip(const RECT& rc) override;
    void PopClip() override;
    // A recording keeps no pixels.
    TPixelCopy CopyPixels(const RECT&) override { return {}; }
    bool HoldsPixels(const TPixelCopy&) override { return false; }
    bool PutPixels(const TPixelCopy&) override { return false; }
    bool DrawImageOver(const TPixelCopy&, const RECT&, const TImageInfo&, const TDrawInfo&, const TImageTint&) override {
        return false;
    }
    bool DrawImageOverAgain(const TPixelCopy&, const TImageTint&) override { return false; }

    const std::vector<Call>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    // Drops calls outside the clip in force, as a real backend would draw nothing there.
    bool Visible(const RECT& rc) const;

    std::vector<Call> calls_;
    std::vector<RECT> clips_;
};
