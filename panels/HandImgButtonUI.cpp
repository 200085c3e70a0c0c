/*
 * Runs a button's own cycle of press, drag and release, and draws one further image over the base
 * button's status image. A press inside sets the pushed and captured bits, moves while captured
 * keep the pushed bit in step with the pointer, and a release inside activates. Hover and the
 * remaining events go on to the base class.
 */
#include "panels/HandImgButtonUI.h"

#include "panels/HandButtonHover.h"
#include "platform/dui/Geometry.h"

CControlUI* CHandImgButtonUI::CreateControl() { return new CHandImgButtonUI(); }

LPCTSTR CHandImgButtonUI::GetClass() const { return L"HandImgButton"; }

void CHandImgButtonUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CButtonUI::DoEvent(event);
        return;
    }
    const bool inside = PtInRect(&m_rcItem, event.ptMouse);
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (inside && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        // A release counts only after a press that set the captured bit; one whose press began
        // elsewhere neither redraws nor activates.
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            // Last: the click's handler may remove the button.
            if (inside)
                Activate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // Dragging off the button lifts it and dragging back presses it again. The captured
            // bit stays throughout, so a release after coming back still activates.
            m_uButtonState = inside ? m_uButtonState | UISTATE_PUSHED : m_uButtonState & ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    default:
        handbutton::NotifyHover(*this, event);
        CButtonUI::DoEvent(event);
    }
}

void CHandImgButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"handimage")
        SetHandImage(pstrValue);
    else if (name == L"deletenormalimage")
        SetDeleteNormalImage(pstrValue);
    else if (name == L"deletehotimage")
        SetDeleteHotImage(pstrValue);
    else
        CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CHandImgButtonUI::SetHandImage(LPCTSTR image) {
    m_sHandImage = image;
    Invalidate();
}

void CHandImgButtonUI::PaintStatusImage(HDC hDC) {
    // The base class paints first, so that the hand image lies on top.
    CButtonUI::PaintStatusImage(hDC);
    if (!m_sHandImage.IsEmpty())
        DrawImage(hDC, m_sHandImage);
}
