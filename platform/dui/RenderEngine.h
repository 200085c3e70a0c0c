#pragma once
// The toolkit's drawing helpers: image strings, colours, frames and texts, drawn through HDC.
#include "platform/dui/DuiString.h"
#include "platform/dui/Render.h"
#include "platform/win/Types.h"

class CPaintManagerUI;

class CRenderEngine {
public:
    // An image string: a bare image name, or name='value' pairs (file or res, restype, dest,
    // source, corner, mask, fade, hole, xtiled, ytiled, hsl). modify is applied over it.
    static TDrawInfo ParseImageString(LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);
    // Draws the image over rcItem (dest is relative to rcItem's top-left and clipped to it), within
    // rcPaint. The tint colours the image as the device key button's light does. False when the
    // image cannot be loaded or the rectangle is empty.
    // Given pUnder, a copy the target kept of rcItem, the copy is put back under the image in the
    // same pass (IRender::DrawImageOver); false then, drawing nothing, where the target cannot.
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr, DWORD dwTintColor = 0,
                                int iTintStrength = 0, bool bTint = false, const TPixelCopy* pUnder = nullptr);
    static bool DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                              const TDrawInfo& info, const TImageTint& tint = TImageTint{},
                              const TPixelCopy* pUnder = nullptr);
    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    static void DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height, DWORD dwPenColor);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    // iFont indexes the paint manager's font table (-1: its default font). pKeep: see IRender::DrawText.
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                         int iFont, UINT uStyle, const TTextKeep* pKeep = nullptr);
    // Text with the toolkit's light markup ({b}, {i}, {c #color}, ...); the markup is not drawn.
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, LPCTSTR pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle);
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont);
};
