/*
 * Lays out a container's children from top to bottom. Floating children are placed on their own;
 * the line layout then reports the content's extent, which feeds the scrolling.
 */
#include "platform/dui/VerticalLayoutUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/LinearLayout.h"

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"VerticalLayout")) return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    for (CControlUI* item : m_items) {
        if (item->IsVisible() && item->IsFloat()) SetFloatPos(item);
    }
    const int extent = dui::LayOutLine(m_items, InnerRect(), true, GetChildPadding(), m_iChildAlign, m_iChildVAlign,
                                       m_nScrollPos);
    // SetContentHeight can change m_nScrollPos, which the first pass has already used; in that
    // case the children are laid out again at the new position.
    const int before = m_nScrollPos;
    SetContentHeight(extent);
    if (m_nScrollPos != before) {
        dui::LayOutLine(m_items, InnerRect(), true, GetChildPadding(), m_iChildAlign, m_iChildVAlign, m_nScrollPos);
    }
}
