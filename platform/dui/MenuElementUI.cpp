#include "platform/dui/MenuElementUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/RenderEngine.h"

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
    return SIZE{fixed.cx, fixed.cy > 0 ? fixed.cy : Scale(kDefaultHeight)};
}

void CMenuElementUI::SetChecked(bool bCheck) {
    if (m_bChecked == bCheck) return;
    m_bChecked = bCheck;
    Invalidate();
}

void CMenuElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (CDuiString(pstrName) == L"checked") {
        SetChecked(dui::ParseBool(pstrValue));
    } else {
        CListContainerElementUI::SetAttribute(pstrName, pstrValue);
    }
}

void CMenuElementUI::PaintText(HDC hDC) {
    const CDuiString text = GetText();
    if (text.IsEmpty() || !m_item.owner) return;
    const TListInfoUI* info = m_item.owner->GetListInfo();
    const DWORD color = !IsEnabled()                            ? info->dwDisabledTextColor
                        : (m_item.buttonState & UISTATE_HOT) ? info->dwHotTextColor
                                                               : info->dwTextColor;
    const RECT pad = ScaleRect(info->rcTextPadding);
    const RECT rc{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
                  m_rcItem.bottom - pad.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, GetAdjustColor(color), info->nFont, info->uTextStyle);
}
