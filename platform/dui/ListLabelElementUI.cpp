/*
 * Shows one text in a list row, drawn with the font, style, padding and colours its owner keeps
 * for all rows. PaintText passes the whole row rectangle and the row's text to DrawItemText, which
 * row types with several texts can call once for each cell instead.
 */
#include "platform/dui/ListLabelElementUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/RenderEngine.h"

LPCTSTR CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }

void* CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"ListLabelElement")) return static_cast<CListLabelElementUI*>(this);
    return CListElementUI::GetInterface(pstrName);
}

SIZE CListLabelElementUI::EstimateSize(SIZE szAvailable) {
    const SIZE fixed = CListElementUI::EstimateSize(szAvailable);
    // A row without a height of its own is one line of the default font high.
    return SIZE{fixed.cx, fixed.cy > 0 ? fixed.cy : Scale(22)};
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rc, const CDuiString& text) {
    if (text.IsEmpty() || !m_item.owner) return;
    const TListInfoUI* info = m_item.owner->GetListInfo();
    DWORD color = info->dwTextColor;
    // The order ranks the states: disabled beats selected, and selected beats hot, so a selected
    // row under the mouse keeps the selected text colour.
    if (!IsEnabled()) {
        color = info->dwDisabledTextColor;
    } else if (m_item.selected) {
        color = info->dwSelectedTextColor;
    } else if (m_item.buttonState & UISTATE_HOT) {
        color = info->dwHotTextColor;
    }
    const RECT pad = ScaleRect(info->rcTextPadding);
    const RECT inner{rc.left + pad.left, rc.top + pad.top, rc.right - pad.right, rc.bottom - pad.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, inner, text, GetAdjustColor(color), info->nFont, info->uTextStyle);
}

void CListLabelElementUI::PaintText(HDC hDC) { DrawItemText(hDC, m_rcItem, GetText()); }
