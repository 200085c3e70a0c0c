#include "platform/dui/SliderUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"

LPCTSTR CSliderUI::GetClass() const { return L"SliderUI"; }

void* CSliderUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"Slider")) return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(pstrName);
}

UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

void CSliderUI::SetThumbImage(LPCTSTR pStrImage) {
    m_sThumbImage = pStrImage;
    Invalidate();
}

void CSliderUI::SetThumbColor(DWORD dwColor) {
    m_dwThumbColor = dwColor;
    Invalidate();
}

void CSliderUI::SetThumbHotColor(DWORD dwColor) {
    m_dwThumbHotColor = dwColor;
    Invalidate();
}

void CSliderUI::SetEnabled(bool bEnable) {
    CProgressUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = 0;
}

SIZE CSliderUI::ThumbSize() const {
    const SIZE thumb = m_pManager ? m_pManager->GetDPIObj()->Scale(m_szThumb) : m_szThumb;
    // Never larger than the control, so that it shows whole at both ends.
    return SIZE{std::min(thumb.cx, static_cast<LONG>(GetWidth())), std::min(thumb.cy, static_cast<LONG>(GetHeight()))};
}

RECT CSliderUI::GetThumbRect() const {
    const SIZE thumb = ThumbSize();
    const int range = std::max(1, m_nMax - m_nMin);
    if (m_bHorizontal) {
        const int track = GetWidth() - thumb.cx;
        const int left = m_rcItem.left + (m_nValue - m_nMin) * track / range;
        const int top = (m_rcItem.top + m_rcItem.bottom - thumb.cy) / 2;
        return RECT{left, top, left + thumb.cx, top + thumb.cy};
    }
    const int track = GetHeight() - thumb.cy;
    const int top = m_rcItem.bottom - thumb.cy - (m_nValue - m_nMin) * track / range;
    const int left = (m_rcItem.left + m_rcItem.right - thumb.cx) / 2;
    return RECT{left, top, left + thumb.cx, top + thumb.cy};
}

int CSliderUI::ValueAt(POINT pt) const {
    const SIZE thumb = ThumbSize();
    const int range = m_nMax - m_nMin;
    int offset = 0;
    int track = 0;
    if (m_bHorizontal) {
        track = GetWidth() - thumb.cx;
        offset = pt.x - m_rcItem.left - thumb.cx / 2;
    } else {
        track = GetHeight() - thumb.cy;
        offset = m_rcItem.bottom - pt.y - thumb.cy / 2;
    }
    if (track <= 0) return m_nMin;
    offset = std::clamp(offset, 0, track);
    return m_nMin + (offset * range + track / 2) / track;
}

void CSliderUI::MoveTo(int value, LPCTSTR type) {
    const int before = m_nValue;
    SetValue(value);
    if (m_nValue != before && m_pManager) m_pManager->SendNotify(this, type);
}

void CSliderUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
            m_uButtonState |= UISTATE_CAPTURED;
            MoveTo(ValueAt(event.ptMouse), DUI_MSGTYPE_MOVEVALUECHANGED);
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) MoveTo(ValueAt(event.ptMouse), DUI_MSGTYPE_MOVEVALUECHANGED);
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~UISTATE_CAPTURED;
            SetValue(ValueAt(event.ptMouse));
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    case UIEVENT_SCROLLWHEEL:
        if (IsEnabled()) {
            const auto delta = static_cast<int16_t>((event.wParam >> 16) & 0xFFFF);
            MoveTo(m_nValue + (delta > 0 ? m_nStep : -m_nStep), DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    default:
        break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    const CDuiString name(pstrName);
    if (name == L"step") {
        SetChangeStep(dui::ParseInt(pstrValue));
    } else if (name == L"thumbsize") {
        SetThumbSize(dui::ParseSize(pstrValue));
    } else if (name == L"thumbimage") {
        SetThumbImage(pstrValue);
    } else if (name == L"thumbcolor") {
        SetThumbColor(dui::ParseColor(pstrValue));
    } else if (name == L"thumbhotcolor") {
        SetThumbHotColor(dui::ParseColor(pstrValue));
    } else {
        CProgressUI::SetAttribute(pstrName, pstrValue);
    }
}

void CSliderUI::PaintStatusImage(HDC hDC) {
    const RECT thumb = GetThumbRect();
    // The track runs between the thumb's centres at the two ends.
    PaintTrack(hDC, m_bHorizontal ? (thumb.right - thumb.left) / 2 : (thumb.bottom - thumb.top) / 2);
    if (!m_sThumbImage.IsEmpty()) {
        CRenderEngine::DrawImageString(hDC, m_pManager, thumb, m_rcPaint, m_sThumbImage);
        return;
    }
    const bool hot = (m_uButtonState & (UISTATE_HOT | UISTATE_CAPTURED)) != 0 && IsEnabled();
    const DWORD color = hot && m_dwThumbHotColor != 0 ? m_dwThumbHotColor : m_dwThumbColor;
    if (color == 0 || !hDC) return;
    hDC->PushClip(m_rcPaint);
    hDC->FillEllipse(thumb, GetAdjustColor(color));
    hDC->PopClip();
}
