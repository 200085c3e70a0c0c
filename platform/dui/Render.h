#pragma once
// The drawing interface every paint goes through. A backend draws (on screen, offscreen) or
// records; controls never know which. HDC is the toolkit's name for the target of a paint.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dui/DuiString.h"
#include "platform/win/Types.h"

// A font of a paint manager's table.
struct TFontInfo {
    CDuiString sFontName;
    int iSize = 12;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
};

// An image the resource manager found; pixels are the backend's business.
struct TImageInfo {
    CDuiString sPath;   // the file, under the skin folder
    int nX = 0;         // width in pixels at 100 %
    int nY = 0;         // height in pixels at 100 %
    int nDPI = 96;      // the window's: a vector image is drawn from pixels rendered at this scale
};

// One image string parsed: file='a.png' dest='0,0,10,10' source='...' corner='...' mask='#FF00FF'
// fade='128' hole='true' xtiled='true' ytiled='true' hsl='true'.
struct TDrawInfo {
    CDuiString sImageName;
    CDuiString sResType;
    RECT rcDest{0, 0, 0, 0};     // relative to the control; empty: the whole control
    RECT rcSource{0, 0, 0, 0};   // empty: the whole image
    RECT rcCorner{0, 0, 0, 0};
    DWORD dwMask = 0;
    BYTE uFade = 255;
    bool bHole = false;
    bool bTiledX = false;
    bool bTiledY = false;
    bool bHSL = false;
};

// An extra colouring of an image: the toolkit's image-string drawing with a colour, a strength and a flag.
struct TImageTint {
    DWORD dwColor = 0;
    int iStrength = 0;
    bool bEnabled = false;
};

// Text style flags (the Win32 DT_ values).
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Pixels a paint has drawn, kept to be put back: the drawing target they came from (a number no
// other target has), where, and whether all of them are opaque. Empty where the backend keeps no pixels.
struct TPixelCopy {
    std::uint64_t uTarget = 0;
    RECT rc{0, 0, 0, 0};
    std::vector<DWORD> pixels;
    bool bOpaque = false;
    // What the backend keeps of the copy between uses of it.
    mutable std::shared_ptr<void> kept;
    bool IsEmpty() const { return pixels.empty(); }
};

// Where a control that draws one text again and again lets the backend keep its drawing.
struct TTextKeep {
    mutable std::shared_ptr<const void> kept;
};

class IRender {
public:
    virtual ~IRender() = default;

    // Colours are 0xAARRGGBB.
    virtual void FillRect(const RECT& rc, DWORD color) = 0;
    virtual void DrawRect(const RECT& rc, int size, DWORD color) = 0;
    // A border with round corners: quarters of an ellipse roundX wide and roundY high.
    virtual void DrawRoundRect(const RECT& rc, int size, int roundX, int roundY, DWORD color) = 0;
    // The area such a border encloses, filled.
    virtual void FillRoundRect(const RECT& rc, int roundX, int roundY, DWORD color) = 0;
    virtual void DrawLine(POINT from, POINT to, int size, DWORD color) = 0;
    virtual void FillEllipse(const RECT& bounds, DWORD color) = 0;
    // Angles in degrees, clockwise from the positive x axis.
    virtual void FillPie(const RECT& bounds, float startAngle, float sweepAngle, DWORD color) = 0;
    // Given `keep`, the backend keeps there what it made of the text, and takes it back the next
    // time the same text is drawn with it.
    virtual void DrawText(const RECT& rc, const CDuiString& text, DWORD color, const TFontInfo& font, UINT style,
                          const TTextKeep* keep) = 0;
    virtual SIZE MeasureText(const CDuiString& text, const TFontInfo& font) = 0;
    // The size the text needs drawn whole with the style, wrapped at `width` where the style wraps.
    virtual SIZE MeasureWrappedText(const CDuiString& text, const TFontInfo& font, int width, UINT style) = 0;
    // rcDest is absolute. Returns false when the image cannot be drawn.
    virtual bool DrawImage(const RECT& rcDest, const TImageInfo& image, const TDrawInfo& info, const TImageTint& tint) = 0;
    // An image the caller computed: rows of 0xAARRGGBB pixels, as wide and high as rcDest, drawn
    // over what is there.
    virtual void DrawPixels(const RECT& rcDest, const DWORD* pixels) = 0;
    // Limits drawing to rc (intersected with the clip in force) until the matching PopClip.
    virtual void PushClip(const RECT& rc) = 0;
    virtual void PopClip() = 0;
    // What is drawn in rc now (rc must lie inside the target); empty where nothing is kept.
    virtual TPixelCopy CopyPixels(const RECT& rc) = 0;
    // Whether the target's pixels are still those of a copy taken from it.
    virtual bool HoldsPixels(const TPixelCopy& copy) = 0;
    // Puts a copy taken from this target back as it is, inside the clip; false for any other copy.
    virtual bool PutPixels(const TPixelCopy& copy) = 0;
    // Puts the copy back with the image drawn over it (rcDest inside the copy), as PutPixels then
    // DrawImage would; false, drawing nothing, where it cannot.
    virtual bool DrawImageOver(const TPixelCopy& under, const RECT& rcDest, const TImageInfo& image,
                               const TDrawInfo& info, const TImageTint& tint) = 0;
    // The image DrawImageOver last drew over the copy, drawn over it again as that call would with
    // this tint; false, drawing nothing, where the copy keeps no such drawing.
    virtual bool DrawImageOverAgain(const TPixelCopy& under, const TImageTint& tint) = 0;
};

using HDC = IRender*;
