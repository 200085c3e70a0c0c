/*
 * Turns image strings, colours and texts into calls on the IRender behind an HDC. DrawImageString
 * looks its string up in a per-thread table, filled by ParseImageString, and hands the parsed form
 * to DrawImageInfo, which finds the image through the paint manager, works out the target
 * rectangle and draws inside a pushed clip. The text helpers turn a font index into a font first,
 * and DrawHtmlText strips its markup before going through DrawText. With a null HDC nothing is
 * drawn, and the helpers that return something give false or an empty size.
 */
#include "platform/dui/RenderEngine.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"

namespace {

// Hashes a kept image string's key and the key of a lookup alike, so a lookup copies nothing.
struct KeyHash {
    using is_transparent = void;
    // A wstring and a wstring_view of the same characters hash alike, which the standard
    // guarantees. The map's equality must be transparent too, hence std::equal_to<>, or find would
    // not take a view.
    std::size_t operator()(std::wstring_view key) const { return std::hash<std::wstring_view>{}(key); }
};

// A window draws the same few image strings at every paint: each is parsed once per thread.
const TDrawInfo& ParsedImageString(LPCTSTR pStrImage, LPCTSTR pStrModify) {
    constexpr std::size_t kKept = 4096;
    // Being per thread, the table needs no lock. An entry stays where it is when the map grows, so
    // a returned reference survives later insertions.
    thread_local std::unordered_map<std::wstring, TDrawInfo, KeyHash, std::equal_to<>> parsed;
    // Neither string holds a NUL, so one between them keeps every pair's key apart.
    thread_local std::wstring key;
    // The key's buffer is reused from call to call. pStrImage must not be null here;
    // DrawImageString has checked it.
    key.assign(pStrImage);
    key.push_back(L'\0');
    if (pStrModify) key.append(pStrModify);
    if (const auto found = parsed.find(std::wstring_view(key)); found != parsed.end()) return found->second;
    // A full table is emptied as a whole. That ends every reference returned earlier on this
    // thread, so callers use the result at once and do not store it.
    if (parsed.size() >= kKept) parsed.clear();
    return parsed.emplace(key, CRenderEngine::ParseImageString(pStrImage, pStrModify)).first->second;
}

}  // namespace

TDrawInfo CRenderEngine::ParseImageString(LPCTSTR pStrImage, LPCTSTR pStrModify) {
    TDrawInfo info;
    const CDuiString image(pStrImage);
    // Without any '=' the whole string is the image's name; with one, it is read as a list of
    // pairs below.
    if (image.Find(L'=') < 0) {
        info.sImageName = image;
    }
    // Writes only the fields a list names, so the others keep what they had, and a later pair
    // overrides an earlier one. Unknown names are passed over.
    const auto apply = [&info](const CDuiString& list) {
        for (const auto& [name, value] : dui::ParseAttributeList(list.str())) {
            if (name == L"file" || name == L"res") {
                info.sImageName = value;
            } else if (name == L"restype") {
                info.sResType = value;
            } else if (name == L"dest") {
                info.rcDest = dui::ParseRect(value);
            } else if (name == L"source") {
                info.rcSource = dui::ParseRect(value);
            } else if (name == L"corner") {
                info.rcCorner = dui::ParseRect(value);
            } else if (name == L"mask") {
                info.dwMask = dui::ParseColor(value);
            } else if (name == L"fade") {
                info.uFade = static_cast<BYTE>(dui::ParseInt(value));
            } else if (name == L"hole") {
                info.bHole = dui::ParseBool(value);
            } else if (name == L"xtiled") {
                info.bTiledX = dui::ParseBool(value);
            } else if (name == L"ytiled") {
                info.bTiledY = dui::ParseBool(value);
            } else if (name == L"hsl") {
                info.bHSL = dui::ParseBool(value);
            }
        }
    };
    if (image.Find(L'=') >= 0) apply(image);
    // The modifier comes second so that its pairs win: fade='255' in the image string and
    // fade='128' in the modifier end as 128. It also applies to a bare name.
    if (pStrModify) apply(CDuiString(pStrModify));
    return info;
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, DWORD dwTintColor, int iTintStrength,
                                    bool bTint, const TPixelCopy* pUnder) {
    // This test must come before the lookup, which builds its key from pStrImage unchecked.
    if (!pStrImage || !*pStrImage) return false;
    return DrawImageInfo(hDC, pManager, rcItem, rcPaint, ParsedImageString(pStrImage, pStrModify),
                         TImageTint{dwTintColor, iTintStrength, bTint}, pUnder);
}

bool CRenderEngine::DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                  const TDrawInfo& info, const TImageTint& tint, const TPixelCopy* pUnder) {
    if (!hDC || !pManager || info.sImageName.IsEmpty()) return false;
    const TImageInfo* image = pManager->GetImageEx(info.sImageName, info.sResType);
    if (!image) return false;
    RECT dest = rcItem;
    if (!IsRectEmpty(&info.rcDest)) {
        // The dest of an image string is in unscaled units, while rcItem is already in pixels. At
        // 150 % a dest of 0,0,10,10 in an item at 100,50 becomes 100,50,115,65.
        const RECT scaled = pManager->GetDPIObj()->Scale(info.rcDest);
        dest = RECT{rcItem.left + scaled.left, rcItem.top + scaled.top, rcItem.left + scaled.right,
                    rcItem.top + scaled.bottom};
        // Only the right and bottom edges are cut to the item. If that leaves nothing, as when
        // dest starts beyond the item, the empty test below ends the call.
        if (dest.right > rcItem.right) dest.right = rcItem.right;
        if (dest.bottom > rcItem.bottom) dest.bottom = rcItem.bottom;
    }
    RECT visible;
    // The intersection only decides whether to draw. The backend gets the whole dest, so a partial
    // repaint does not change how the image is stretched; the clip does the cutting.
    if (IsRectEmpty(&dest) || !IntersectRect(&visible, &dest, &rcPaint)) return false;
    // Filled in on a copy, because info may be an entry of the shared table and the image's size
    // does not belong in it.
    TDrawInfo resolved = info;
    if (IsRectEmpty(&resolved.rcSource)) resolved.rcSource = RECT{0, 0, image->nX, image->nY};
    hDC->PushClip(rcPaint);
    // The result is held until PopClip has run, so the clip stack is balanced whether or not the
    // backend could draw.
    const bool drawn = pUnder ? hDC->DrawImageOver(*pUnder, dest, *image, resolved, tint)
                              : hDC->DrawImage(dest, *image, resolved, tint);
    hDC->PopClip();
    return drawn;
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    if (hDC && !IsRectEmpty(&rc)) hDC->FillRect(rc, color);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    if (hDC) hDC->DrawRect(rc, nSize, dwPenColor);
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height, DWORD dwPenColor) {
    if (hDC) hDC->DrawRoundRect(rc, nSize, width, height, dwPenColor);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
    // The rectangle serves as two points, its top-left and bottom-right corners. Equal top and
    // bottom give a horizontal line, so an empty rectangle is not refused here.
    if (hDC) hDC->DrawLine(POINT{rc.left, rc.top}, POINT{rc.right, rc.bottom}, nSize, dwPenColor);
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, LPCTSTR pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle, const TTextKeep* pKeep) {
    if (!hDC || !pstrText || !*pstrText) return;
    // Without a paint manager the text is drawn in a default TFontInfo, size 12 with no font name.
    const TFontInfo font = pManager ? pManager->GetFontInfo(iFont) : TFontInfo{};
    hDC->DrawText(rc, pstrText, dwTextColor, font, uStyle, pKeep);
}

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, LPCTSTR pstrText,
                                 DWORD dwTextColor, int iFont, UINT uStyle) {
    if (!pstrText) return;
    CDuiString plain;
    bool inTag = false;
    for (const wchar_t* p = pstrText; *p; ++p) {
        // Either bracket opens a tag and either closes it: "{b}Hi{/b}" and "<b>Hi</b>" both leave
        // "Hi". A tag never closed swallows the rest of the text, while a closing bracket outside
        // a tag is drawn.
        if (*p == L'{' || *p == L'<') {
            inTag = true;
        } else if (inTag && (*p == L'}' || *p == L'>')) {
            inTag = false;
        } else if (!inTag) {
            plain += *p;
        }
    }
    DrawText(hDC, pManager, rc, plain, dwTextColor, iFont, uStyle);
}

SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont) {
    // Unlike DrawText, this lets an empty text through, and the backend decides its size.
    if (!hDC || !pstrText) return SIZE{0, 0};
    const TFontInfo font = pManager ? pManager->GetFontInfo(iFont) : TFontInfo{};
    return hDC->MeasureText(pstrText, font);
}
