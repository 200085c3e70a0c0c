/*
 * Shows a control-sized window onto a larger image and pans it by dragging. FitHandImage takes the
 * image's size from the paint manager and starts the source rectangle at the top left;
 * DrawSourcePart turns that rectangle into the image string that PaintStatusImage draws. Each drag
 * step in DoEvent moves the rectangle and rebuilds the string.
 */
#include "panels/HandImgSelectButtonUI.h"

#include <algorithm>

#include "panels/HandButtonHover.h"
#include "platform/dui/CursorNames.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"

CControlUI* CHandImgSelectButtonUI::CreateControl() { return new CHandImgSelectButtonUI(); }

LPCTSTR CHandImgSelectButtonUI::GetClass() const { return L"HandImgSelectButton"; }

SIZE CHandImgSelectButtonUI::ControlSize() const {
    const int width = GetFixedWidth() > 0 ? GetFixedWidth() : GetWidth();
    const int height = GetFixedHeight() > 0 ? GetFixedHeight() : GetHeight();
    return SIZE{width, height};
}

void CHandImgSelectButtonUI::DoInit() {
    // A name without a draw string means that no fit has worked yet. A fit that did work is not
    // repeated, as it would put the source rectangle back to the top left.
    if (m_sDrawImage.IsEmpty() && !m_sImageName.IsEmpty())
        FitHandImage();
}

void CHandImgSelectButtonUI::SetHandImage(LPCTSTR imageName) {
    m_sImageName = imageName;
    FitHandImage();
    Invalidate();
}

void CHandImgSelectButtonUI::FitHandImage() {
    const TImageInfo* image = m_pManager != nullptr ? m_pManager->GetImageEx(m_sImageName) : nullptr;
    if (image == nullptr)
        return;
    m_nImageWidth = image->nX;
    m_nImageHeight = image->nY;
    const SIZE size = ControlSize();
    m_rcSource = RECT{0, 0, size.cx, size.cy};
    // One side smaller than the image is enough to need a source part; otherwise the bare name
    // draws the whole image.
    if (size.cx < m_nImageWidth || size.cy < m_nImageHeight)
        DrawSourcePart();
    else
        m_sDrawImage = m_sImageName;
}

void CHandImgSelectButtonUI::DrawSourcePart() {
    m_sDrawImage.Format(L"file='%s' source='%d,%d,%d,%d'", m_sImageName.GetData(), m_rcSource.left, m_rcSource.top,
                        m_rcSource.right, m_rcSource.bottom);
}

void CHandImgSelectButtonUI::DoEvent(TEventUI& event) {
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
            m_ptLast = event.ptMouse;
            m_bDragging = true;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            // The release ends the press and the drag; unlike CHandImgButtonUI, nothing is
            // activated here.
            Invalidate();
        }
        m_bDragging = false;
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_bDragging) {
            // The image follows the pointer: the window onto it moves the other way, inside the image.
            const int width = m_rcSource.right - m_rcSource.left;
            const int height = m_rcSource.bottom - m_rcSource.top;
            // For a control 100 wide over an image 300 wide, left stays within 0 to 200: from 50,
            // a move of 30 to the right gives 20. Where the image is the narrower one the upper
            // limit is negative, and the outer max, applied last, holds left at 0.
            const int left = std::max(0, std::min(m_rcSource.left - (event.ptMouse.x - m_ptLast.x), m_nImageWidth - width));
            const int top = std::max(0, std::min(m_rcSource.top - (event.ptMouse.y - m_ptLast.y), m_nImageHeight - height));
            m_rcSource = RECT{left, top, left + width, top + height};
            // Each step is measured from the last pointer position, not from the press, so after
            // the window has stopped at an edge the image moves again as soon as the pointer turns
            // back.
            m_ptLast = event.ptMouse;
            DrawSourcePart();
        }
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState = inside ? m_uButtonState | UISTATE_PUSHED : m_uButtonState & ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    default:
        handbutton::NotifyHover(*this, event);
        CButtonUI::DoEvent(event);
    }
}

void CHandImgSelectButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"handimage") {
        SetHandImage(pstrValue);
    } else if (name == L"cursor") {
        // A result of 0 leaves the cursor as it is.
        if (const int cursor = dui::CursorFromName(pstrValue))
            SetCursor(cursor);
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void CHandImgSelectButtonUI::PaintStatusImage(HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    if (!m_sDrawImage.IsEmpty())
        DrawImage(hDC, m_sDrawImage);
}
