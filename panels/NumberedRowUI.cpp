/*
 * Draws a row's own text as a number centred over the place of its fore image. SetAttribute keeps
 * the font and colour that PaintText uses, and hands other attributes to the base row.
 */
#include "panels/NumberedRowUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/RenderEngine.h"

CControlUI* CNumberedRowUI::CreateControl() { return new CNumberedRowUI(); }

LPCTSTR CNumberedRowUI::GetClass() const { return L"NumberedRowUI"; }

void CNumberedRowUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"font") {
        font_ = dui::ParseInt(pstrValue);
    } else if (name == L"textcolor") {
        textColor_ = dui::ParseColor(pstrValue);
    } else {
        CListContainerElementUI::SetAttribute(pstrName, pstrValue);
    }
}

void CNumberedRowUI::PaintText(HDC hDC) {
    const CDuiString number = GetText();
    // A row without text draws no number.
    if (number.IsEmpty())
        return;
    // Used as it stands, the whole row, when the fore image names no destination.
    RECT badge = m_rcItem;
    const RECT dest = CRenderEngine::ParseImageString(GetForeImage()).rcDest;
    if (!IsRectEmpty(&dest)) {
        // The destination is relative to the row: unscaled, a left of 4 in a row starting at 100
        // gives 104.
        const RECT scaled = ScaleRect(dest);
        badge = RECT{m_rcItem.left + scaled.left, m_rcItem.top + scaled.top, m_rcItem.left + scaled.right,
                     m_rcItem.top + scaled.bottom};
    }
    CRenderEngine::DrawText(hDC, m_pManager, badge, number, GetAdjustColor(textColor_), font_,
                            DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}
