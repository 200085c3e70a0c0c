/*
 * Draws a menu item's text and hover background, measures the width it needs, and keeps its check
 * state. Colours come from the item where it sets them and otherwise from the owning menu's row
 * settings. The height goes through EstimateSize, while the width is reported separately by
 * NeededWidth, so the menu can size itself to its widest item.
 */
#include "platform/dui/MenuElementUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/TextExtent.h"

namespace {
constexpr int kDefaultHeight = 30;
}

LPCTSTR CMenuElementUI::GetClass() const { return L"MenuElementUI"; }

void* CMenuElementUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"MenuElement")) return static_cast<CMenuElementUI*>(this);
    return CListContainerElementUI::GetInterface(pstrName);
}

SIZE CMenuElementUI::EstimateSize(SIZE szAvailable) {
    const SIZE fixed = CListContainerElementUI::EstimateSize(szAvailable);
    // Width 0 sets no width of the item's own here; a fixed width counts through NeededWidth
    // instead.
    return SIZE{0, fixed.cy > 0 ? fixed.cy : Scale(kDefaultHeight)};
}

int CMenuElementUI::NeededWidth() const {
    const int own = GetFixedWidth();
    const CDuiString text = GetText();
    // Font and padding come from the owner and measuring needs the manager, so without either only
    // the fixed width can be given.
    if (text.IsEmpty() || !m_item.owner || !m_pManager) return own;
    const TListInfoUI* info = m_item.owner->GetListInfo();
    const RECT pad = ScaleRect(info->rcTextPadding);
    const SIZE extent = dui::TextExtent(*m_pManager, text, m_pManager->GetFontInfo(info->nFont));
    // Padding of 10 and 20 around a text 75 wide needs 105; a fixed width of 120 would win.
    return std::max<int>(own, pad.left + extent.cx + pad.right);
}

void CMenuElementUI::SetChecked(bool bCheck) {
    // An unchanged state costs no repaint.
    if (m_bChecked == bCheck) return;
    m_bChecked = bCheck;
    Invalidate();
}

void CMenuElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const dui::AttributeName name(pstrName);
    if (name == L"checked") {
        SetChecked(dui::ParseBool(pstrValue));
    } else if (name == L"textcolor") {
        m_dwTextColor = dui::ParseColor(pstrValue);
    } else if (name == L"hottextcolor") {
        m_dwHotTextColor = dui::ParseColor(pstrValue);
    } else if (name == L"hotbkcolor") {
        m_dwHotBkColor = dui::ParseColor(pstrValue);
    } else {
        CListContainerElementUI::SetAttribute(pstrName, pstrValue);
    }
}

void CMenuElementUI::PaintText(HDC hDC) {
    const CDuiString text = GetText();
    if (text.IsEmpty() || !m_item.owner) return;
    const TListInfoUI* info = m_item.owner->GetListInfo();
    const bool hot = (m_item.buttonState & UISTATE_HOT) != 0;
    // A disabled item keeps this colour, whatever colours of its own it has and even under the
    // mouse.
    DWORD color = info->dwDisabledTextColor;
    if (IsEnabled()) {
        // Zero means the item has not set a colour, so the menu's applies.
        color = m_dwTextColor != 0 ? m_dwTextColor : info->dwTextColor;
        // Hovered: the item's own hover colour, else its own text colour, else the menu's hover colour.
        if (hot && m_dwHotTextColor != 0) {
            color = m_dwHotTextColor;
        } else if (hot && m_dwTextColor == 0) {
            color = info->dwHotTextColor;
        }
    }
    const RECT pad = ScaleRect(info->rcTextPadding);
    const RECT rc{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
                  m_rcItem.bottom - pad.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, GetAdjustColor(color), info->nFont, info->uTextStyle);
}

void CMenuElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    // The item's own hover colour replaces the base background entirely; in other states, or
    // without that colour, the base draws.
    if (IsEnabled() && (m_item.buttonState & UISTATE_HOT) && m_dwHotBkColor != 0) {
        CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwHotBkColor));
        return;
    }
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
}
