/*
 * Joins a horizontal layout to the shared row state, so a row can hold controls and still be
 * selected by its list. Events normally go to the row state first and on to the layout when it
 * declines them; the state also supplies the background. Where there is an owner, selection goes
 * through it instead of straight to the flag.
 */
#include "platform/dui/ListContainerElementUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/PaintManagerUI.h"

LPCTSTR CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

void* CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
    // The interface base has its own address within the object and void* drops the type, so the
    // cast must name exactly the type AsListItem casts back to.
    if (dui::EqualsNoCase(pstrName, L"ListItem")) return static_cast<IListItemUI*>(this);
    if (dui::EqualsNoCase(pstrName, L"ListContainerElement")) return static_cast<CListContainerElementUI*>(this);
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

UINT CListContainerElementUI::GetControlFlags() const { return UIFLAG_WANTRETURN; }

bool CListContainerElementUI::Select(bool bSelect, bool bTriggerEvent) {
    return m_item.Select(*this, bSelect, bTriggerEvent);
}

bool CListContainerElementUI::SelectMulti(bool bSelect) { return m_item.SelectMulti(*this, bSelect); }

bool CListContainerElementUI::Activate() {
    if (!CHorizontalLayoutUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListContainerElementUI::SetVisible(bool bVisible) {
    CHorizontalLayoutUI::SetVisible(bVisible);
    // A row that is hidden must not stay selected; the owner is asked to drop it by index.
    if (!IsVisible() && m_item.selected && m_item.owner) m_item.owner->UnSelectItem(m_item.index);
}

void CListContainerElementUI::SetEnabled(bool bEnable) {
    CHorizontalLayoutUI::SetEnabled(bEnable);
    // Without this, a row disabled under the mouse would keep its hover bit until the mouse left.
    if (!IsEnabled()) m_item.buttonState = 0;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    // With its mouse switched off, the row passes mouse events to the list, or to the layout when
    // it has no owner. The two marker values themselves are outside the range.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_item.owner) {
            m_item.owner->DoEvent(event);
        } else {
            CHorizontalLayoutUI::DoEvent(event);
        }
        return;
    }
    if (event.Type == UIEVENT_CONTEXTMENU && IsContextMenuUsed()) {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
    }
    if (!m_item.HandleEvent(*this, event)) CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (CDuiString(pstrName) == L"selected") {
        // Passes false for bTriggerEvent, unlike a click, which passes true.
        Select(dui::ParseBool(pstrValue), false);
    } else {
        CHorizontalLayoutUI::SetAttribute(pstrName, pstrValue);
    }
}

void CListContainerElementUI::PaintBkColor(HDC hDC) {
    // The state background comes first, so the layout's own background colour lies over it.
    DrawItemBk(hDC, m_rcItem);
    CHorizontalLayoutUI::PaintBkColor(hDC);
}

void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) { m_item.DrawBk(*this, hDC, rcItem, m_rcPaint); }
