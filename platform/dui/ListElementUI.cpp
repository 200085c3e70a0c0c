/*
 * Carries out what list rows have in common, selection, events and background, in one state class,
 * and wraps it in a plain row control. A press notifies the manager, then asks the owner to select
 * the row by index, or sets the flag directly when there is no owner. The control passes itself
 * into each such call, because the state keeps no pointer to its row. Events the state declines
 * fall through to the base control.
 */
#include "platform/dui/ListElementUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"

namespace dui {

// A row's GetInterface returns a void* made from an IListItemUI*, so this cast restores the same
// type; a null control gives null.
IListItemUI* AsListItem(CControlUI* pControl) {
    return pControl ? static_cast<IListItemUI*>(pControl->GetInterface(L"ListItem")) : nullptr;
}

// The control is asked for its list owner interface; a null control detaches the row.
void ListItemState::SetOwner(CControlUI* pOwner) {
    owner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : nullptr;
}

// Returns false for a disabled row, whose selection cannot be changed this way, not even cleared.
// bTriggerEvent matters only when an owner is asked to select.
bool ListItemState::Select(CControlUI& row, bool bSelect, bool bTriggerEvent) {
    if (!row.IsEnabled()) return false;
    if (!owner) {
        SetSelectedState(row, bSelect);
        return true;
    }
    return bSelect ? owner->SelectItem(index, false, bTriggerEvent) : owner->UnSelectItem(index);
}

// Follows the same rules as Select; just the owner's call for selecting differs.
bool ListItemState::SelectMulti(CControlUI& row, bool bSelect) {
    if (!row.IsEnabled()) return false;
    if (!owner) {
        SetSelectedState(row, bSelect);
        return true;
    }
    return bSelect ? owner->SelectMultiItem(index) : owner->UnSelectItem(index);
}

// Checks neither the owner nor the enabled state, and repaints only on a real change.
void ListItemState::SetSelectedState(CControlUI& row, bool bSelect) {
    if (selected == bSelect) return;
    selected = bSelect;
    row.Invalidate();
}

// The click is announced even for a row already selected, and before the selection is requested.
void ListItemState::Press(CControlUI& row) {
    if (row.GetManager()) row.GetManager()->SendNotify(&row, DUI_MSGTYPE_ITEMCLICK);
    Select(row, true, true);
}

bool ListItemState::HandleEvent(CControlUI& row, TEventUI& event) {
    switch (event.Type) {
    // A double click is the second press of a quick pair, and the first may have gone to another
    // row: a row not selected yet is pressed first, then opened.
    case UIEVENT_DBLCLICK:
        if (row.IsEnabled()) {
            if (!selected) Press(row);
            row.Activate();
        }
        return true;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
        // A disabled row still swallows the press: returning true keeps it from the base control.
        if (row.IsEnabled()) Press(row);
        return true;
    case UIEVENT_BUTTONUP:
        return true;
    case UIEVENT_MOUSEENTER:
        if (row.IsEnabled()) {
            buttonState |= UISTATE_HOT;
            row.Invalidate();
        }
        return true;
    case UIEVENT_MOUSELEAVE:
        // A row that was disabled when the mouse came in never got the hover bit, so there is
        // nothing to repaint.
        if (buttonState & UISTATE_HOT) {
            buttonState &= ~UISTATE_HOT;
            row.Invalidate();
        }
        return true;
    case UIEVENT_KEYDOWN:
    case UIEVENT_SCROLLWHEEL:
        // Keys and the wheel belong to the list; without an owner the base control gets them.
        if (!owner) return false;
        owner->DoEvent(event);
        return true;
    default:
        return false;
    }
}

// The state is chosen in the order disabled, selected, hot, normal, so a selected row shows no
// hover. A disabled row changes just the colour and keeps the normal image. Colour, image and line
// are drawn in that order, each over the last, and a colour of 0 draws nothing. Without an owner
// there are no settings to draw from.
void ListItemState::DrawBk(CControlUI& row, HDC hDC, const RECT& rcItem, const RECT& rcPaint) const {
    if (!owner) return;
    const TListInfoUI* info = owner->GetListInfo();
    DWORD color = info->dwBkColor;
    const CDuiString* image = &info->sBkImage;
    if (!row.IsEnabled()) {
        color = info->dwDisabledBkColor;
    } else if (selected) {
        color = info->dwSelectedBkColor;
        image = &info->sSelectedImage;
    } else if (buttonState & UISTATE_HOT) {
        color = info->dwHotBkColor;
        image = &info->sHotImage;
    }
    if (color != 0) CRenderEngine::DrawColor(hDC, rcPaint, row.GetAdjustColor(color));
    if (!image->IsEmpty()) CRenderEngine::DrawImageString(hDC, row.GetManager(), rcItem, rcPaint, *image);
    if (info->dwLineColor != 0) {
        // The line takes the last pixel row inside the item: for a bottom of 30 it lies at y 29.
        CRenderEngine::DrawLine(hDC, RECT{rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom - 1}, 1,
                                row.GetAdjustColor(info->dwLineColor));
    }
}

}  // namespace dui

LPCTSTR CListElementUI::GetClass() const { return L"ListElementUI"; }

void* CListElementUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"ListItem")) return static_cast<IListItemUI*>(this);
    if (dui::EqualsNoCase(pstrName, L"ListElement")) return static_cast<CListElementUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

UINT CListElementUI::GetControlFlags() const { return UIFLAG_WANTRETURN; }

bool CListElementUI::Select(bool bSelect, bool bTriggerEvent) { return m_item.Select(*this, bSelect, bTriggerEvent); }

bool CListElementUI::SelectMulti(bool bSelect) { return m_item.SelectMulti(*this, bSelect); }

bool CListElementUI::Activate() {
    // The notification goes out only if the base control accepts the activation.
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListElementUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    // Tested after the base call and through IsVisible, so the row's resulting visibility decides,
    // not the argument.
    if (!IsVisible() && m_item.selected && m_item.owner) m_item.owner->UnSelectItem(m_item.index);
}

void CListElementUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_item.buttonState = 0;
}

void CListElementUI::DoEvent(TEventUI& event) {
    // This comes before HandleEvent, so a row with its mouse switched off gets no hover and no
    // press of its own.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_item.owner) {
            m_item.owner->DoEvent(event);
        } else {
            CControlUI::DoEvent(event);
        }
        return;
    }
    if (!m_item.HandleEvent(*this, event)) CControlUI::DoEvent(event);
}

void CListElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (CDuiString(pstrName) == L"selected") {
        // With no owner set yet, this just sets the row's own flag.
        Select(dui::ParseBool(pstrValue), false);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CListElementUI::PaintBkColor(HDC hDC) {
    DrawItemBk(hDC, m_rcItem);
    CControlUI::PaintBkColor(hDC);
}

void CListElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) { m_item.DrawBk(*this, hDC, rcItem, m_rcPaint); }
