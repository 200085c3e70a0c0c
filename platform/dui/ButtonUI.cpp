/*
 * Implements a pressable label as a small state machine over the pushed, captured and hot bits of
 * m_uButtonState. Mouse events set and clear those bits and ask for a repaint, and the paint
 * methods later pick a colour or image from them, together with the enabled and focus state. A
 * release over the button, or Space or Enter, ends in Activate, which notifies the window and then
 * switches the bound tab page. A colour of 0 or an empty image name means "not set" and falls back
 * to another choice.
 */
#include "platform/dui/ButtonUI.h"

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/win/Messages.h"

using dui::EqualsNoCase;

LPCTSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

void* CButtonUI::GetInterface(LPCTSTR pstrName) {
    // The result travels as void*, so the cast to the exact class has to happen here: a caller
    // casts it straight back to the type it asked for by name.
    if (EqualsNoCase(pstrName, L"Button")) return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

// Space and Enter press a focused button, before its window's own use of Enter.
UINT CButtonUI::GetControlFlags() const {
    return (IsKeyboardEnabled() ? UIFLAG_TABSTOP | UIFLAG_WANTRETURN : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate() {
    // The base class can refuse the activation, and then neither the notification nor the tab
    // switch happens.
    if (!CLabelUI::Activate()) return false;
    if (m_pManager) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
        // The binding is read after the notification, so a "click" handler that changes or removes
        // it affects this very click.
        BindTriggerTabSel();
    }
    return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
    CLabelUI::SetEnabled(bEnable);
    // A button disabled in the middle of a press forgets it: with the captured bit gone, the later
    // release activates nothing. The hot bit goes too, because MOUSELEAVE does not clear it while
    // the button is disabled.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    // A button closed to the mouse hands mouse events to its parent, which can then react as if it
    // had been hit itself. The two bounds are markers and are excluded; other events, such as
    // keys, carry on below.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent) {
            m_pParent->DoEvent(event);
        } else {
            CLabelUI::DoEvent(event);
        }
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        CLabelUI::DoEvent(event);
        return;
    case UIEVENT_KEYDOWN:
        if (IsKeyboardEnabled() && (event.chKey == L' ' || event.chKey == VK_RETURN)) {
            Activate();
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            // Captured records that the press began here and lasts until release; pushed says
            // whether the button looks pressed now. They are separate so that a drag off the
            // button can be undone by dragging back.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        // Without a press that began here, moving over the button changes nothing, so a drag
        // started elsewhere does not push it in.
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (PtInRect(&m_rcItem, event.ptMouse)) {
                m_uButtonState |= UISTATE_PUSHED;
            } else {
                m_uButtonState &= ~UISTATE_PUSHED;
            }
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // Both bits are cleared before Activate, so whatever "click" sets off finds the press
            // already over. Releasing outside the button clears them as well but does not click.
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            if (PtInRect(&m_rcItem, event.ptMouse)) Activate();
        }
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed() && m_pManager) {
            m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        }
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) {
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
        }
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(LPCTSTR pStrImage) {
    m_sNormalImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetHotImage(LPCTSTR pStrImage) {
    m_sHotImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetPushedImage(LPCTSTR pStrImage) {
    m_sPushedImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetFocusedImage(LPCTSTR pStrImage) {
    m_sFocusedImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetDisabledImage(LPCTSTR pStrImage) {
    m_sDisabledImage = pStrImage;
    Invalidate();
}

void CButtonUI::BindTriggerTabSel(int nSetSelectIndex) {
    if (m_sBindTabLayoutName.IsEmpty() || !m_pManager) return;
    // An index given by the caller wins over the bound one. With a bound page of 2, passing 0
    // selects page 0 and passing -1 selects page 2.
    const int index = nSetSelectIndex >= 0 ? nSetSelectIndex : m_iBindTabIndex;
    if (index < 0) return;
    CControlUI* control = m_pManager->FindControl(m_sBindTabLayoutName);
    // The layout is looked up by name at each use, so it may be created after the binding is set.
    // A missing control, or one that is not a tab layout, is ignored.
    auto* tab = control ? static_cast<CTabLayoutUI*>(control->GetInterface(L"TabLayout")) : nullptr;
    if (tab) tab->SelectItem(index);
}

void CButtonUI::RemoveBindTabIndex() {
    m_iBindTabIndex = -1;
    m_sBindTabLayoutName.Empty();
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // Names are compared exactly, case included. One that matches nothing here goes on to the
    // label with its value untouched.
    const dui::AttributeName name(pstrName);
    if (name == L"normalimage") {
        SetNormalImage(pstrValue);
    } else if (name == L"hotimage") {
        SetHotImage(pstrValue);
    } else if (name == L"pushedimage") {
        SetPushedImage(pstrValue);
    } else if (name == L"focusedimage") {
        SetFocusedImage(pstrValue);
    } else if (name == L"disabledimage") {
        SetDisabledImage(pstrValue);
    } else if (name == L"hottextcolor") {
        SetHotTextColor(dui::ParseColor(pstrValue));
    } else if (name == L"pushedtextcolor") {
        SetPushedTextColor(dui::ParseColor(pstrValue));
    } else if (name == L"hotbkcolor") {
        SetHotBkColor(dui::ParseColor(pstrValue));
    } else if (name == L"pushedbkcolor") {
        SetPushedBkColor(dui::ParseColor(pstrValue));
    } else if (name == L"disabledbkcolor") {
        SetDisabledBkColor(dui::ParseColor(pstrValue));
    } else if (name == L"hotbordercolor") {
        SetHotBorderColor(dui::ParseColor(pstrValue));
    } else if (name == L"disabledbordercolor") {
        SetDisabledBorderColor(dui::ParseColor(pstrValue));
    } else if (name == L"bindtabindex") {
        BindTabIndex(dui::ParseInt(pstrValue));
    } else if (name == L"bindtablayoutname") {
        BindTabLayoutName(pstrValue);
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

void CButtonUI::PaintBkColor(HDC hDC) {
    if (HasImageFace()) return;
    DWORD color = m_dwBackColor;
    // Being disabled settles the choice: without a disabled colour the plain background is used,
    // never the hot or pushed one.
    if (!IsEnabled()) {
        if (m_dwDisabledBkColor != 0) color = m_dwDisabledBkColor;
    } else if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor != 0) {
        color = m_dwPushedBkColor;
    } else if ((m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) && m_dwHotBkColor != 0) {
        color = m_dwHotBkColor;
    }
    if (color != 0) PaintFill(hDC, color);
}

void CButtonUI::PaintBorder(HDC hDC) {
    if (HasImageFace()) return;
    DWORD color = m_dwBorderColor;
    if (!IsEnabled()) {
        if (m_dwDisabledBorderColor != 0) color = m_dwDisabledBorderColor;
    } else if (IsFocused() && m_dwFocusBorderColor != 0) {
        color = m_dwFocusBorderColor;
    } else if ((m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) && m_dwHotBorderColor != 0) {
        color = m_dwHotBorderColor;
    }
    PaintFrame(hDC, color, GetBorderSize());
}

void CButtonUI::PaintText(HDC hDC) {
    DWORD color = m_dwTextColor;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor != 0) {
        color = m_dwPushedTextColor;
    } else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor != 0) {
        color = m_dwHotTextColor;
    } else if (!IsEnabled() && m_dwDisabledTextColor != 0) {
        color = m_dwDisabledTextColor;
    }
    DrawLabelText(hDC, GetAdjustColor(color));
}

void CButtonUI::PaintStatusImage(HDC hDC) {
    const CDuiString* image = &m_sNormalImage;
    // A state counts only if it has an image, otherwise the next one is tried. A pressed, hovered
    // button with no pushed image shows its hot image, and the normal image is the last resort.
    if (!IsEnabled() && !m_sDisabledImage.IsEmpty()) {
        image = &m_sDisabledImage;
    } else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty()) {
        image = &m_sPushedImage;
    } else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty()) {
        image = &m_sHotImage;
    } else if (IsFocused() && !m_sFocusedImage.IsEmpty()) {
        image = &m_sFocusedImage;
    }
    if (!image->IsEmpty()) DrawImage(hDC, *image);
}
