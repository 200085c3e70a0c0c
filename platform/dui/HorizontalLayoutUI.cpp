/*
 * Takes its own rectangle, places the visible floating children one by one, then hands the rest to
 * the shared line algorithm along the horizontal axis.
 */
#include "platform/dui/HorizontalLayoutUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/LinearLayout.h"

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"HorizontalLayout")) return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    for (CControlUI* item : m_items) {
        if (item->IsVisible() && item->IsFloat()) SetFloatPos(item);
    }
    // LayOutLine takes the cross alignment first, so the vertical one precedes the horizontal; the
    // closing 0 means no scrolling.
    dui::LayOutLine(m_items, InnerRect(), false, GetChildPadding(), m_iChildVAlign, m_iChildAlign, 0);
}
