/*
 * Extends the progress bar with a thumb that the mouse, arrow keys and wheel move. BarRect sets
 * aside room for an optional value text, and the thumb's geometry is worked out inside what is
 * left: GetThumbRect turns the value into a position and ValueAt turns a position back into a
 * value. DoEvent keeps the hot and captured state in m_uButtonState and changes the value mostly
 * through MoveTo. While dragging it sends DUI_MSGTYPE_MOVEVALUECHANGED, and on release
 * DUI_MSGTYPE_VALUECHANGED.
 */
#include "platform/dui/SliderUI.h"

#include <algorithm>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/Geometry.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/ValueText.h"
#include "platform/win/Messages.h"

LPCTSTR CSliderUI::GetClass() const { return L"SliderUI"; }

void* CSliderUI::GetInterface(LPCTSTR pstrName) {
    if (dui::EqualsNoCase(pstrName, L"Slider")) return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(pstrName);
}

UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_TABSTOP | UIFLAG_SETCURSOR : 0; }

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
    // Dropping the captured bit ends a drag in progress, so later mouse moves no longer change the
    // value of a disabled slider.
    if (!IsEnabled()) m_uButtonState = 0;
}

// Takes the value text's strip off the right end, or off the top of a vertical slider. An item
// from 0 to 200 with a scaled value size of 40 leaves a bar from 0 to 160. The limits keep the bar
// from turning inside out when the strip is larger than the item.
RECT CSliderUI::BarRect() const {
    RECT bar = m_rcItem;
    if (m_sValueFormat.IsEmpty()) return bar;
    const int room = Scale(m_nValueSize);
    if (m_bHorizontal) {
        bar.right = std::max(bar.left, bar.right - room);
    } else {
        bar.top = std::min(bar.bottom, bar.top + room);
    }
    return bar;
}

// Exactly what BarRect left over, so the two meet without overlapping; it is empty when there is
// no value format.
RECT CSliderUI::ValueRect() const {
    const RECT bar = BarRect();
    return m_bHorizontal ? RECT{bar.right, m_rcItem.top, m_rcItem.right, m_rcItem.bottom}
                         : RECT{m_rcItem.left, m_rcItem.top, m_rcItem.right, bar.top};
}

SIZE CSliderUI::ThumbSize() const {
    const SIZE thumb = m_pManager ? m_pManager->GetDPIObj()->Scale(m_szThumb) : m_szThumb;
    const RECT bar = BarRect();
    // Never larger than the bar, so that it shows whole at both ends.
    return SIZE{std::min(thumb.cx, bar.right - bar.left), std::min(thumb.cy, bar.bottom - bar.top)};
}

RECT CSliderUI::GetThumbRect() const {
    const SIZE thumb = ThumbSize();
    const RECT bar = BarRect();
    // At least 1, so that equal minimum and maximum do not divide by zero.
    const int range = std::max(1, m_nMax - m_nMin);
    if (m_bHorizontal) {
        const int track = bar.right - bar.left - thumb.cx;
        // The track is the distance the thumb's left edge can travel. With a bar from 0 to 220, a
        // thumb 20 wide and values 0 to 100, the track is 200 and value 25 puts the left edge at
        // 50.
        const int left = bar.left + (m_nValue - m_nMin) * track / range;
        const int top = (bar.top + bar.bottom - thumb.cy) / 2;
        return RECT{left, top, left + thumb.cx, top + thumb.cy};
    }
    const int track = bar.bottom - bar.top - thumb.cy;
    // Measured up from the bottom, so the lowest value lies at the bottom of a vertical slider.
    const int top = bar.bottom - thumb.cy - (m_nValue - m_nMin) * track / range;
    const int left = (bar.left + bar.right - thumb.cx) / 2;
    return RECT{left, top, left + thumb.cx, top + thumb.cy};
}

// The inverse of GetThumbRect, and the two must change together. Half the thumb is taken off so
// that its centre, not its edge, goes to the pointer.
int CSliderUI::ValueAt(POINT pt) const {
    const SIZE thumb = ThumbSize();
    const RECT bar = BarRect();
    const int range = m_nMax - m_nMin;
    int offset = 0;
    int track = 0;
    if (m_bHorizontal) {
        track = bar.right - bar.left - thumb.cx;
        offset = pt.x - bar.left - thumb.cx / 2;
    } else {
        track = bar.bottom - bar.top - thumb.cy;
        offset = bar.bottom - pt.y - thumb.cy / 2;
    }
    // A thumb as long as the bar leaves no way to travel, and the division below would be by zero.
    if (track <= 0) return m_nMin;
    offset = std::clamp(offset, 0, track);
    // Adding half the track rounds to the nearest value. On a track of 200 with values 0 to 100,
    // offset 50 gives (5000 + 100) / 200 = 25, and offset 51 gives 26.
    return m_nMin + (offset * range + track / 2) / track;
}

void CSliderUI::MoveTo(int value, LPCTSTR type) {
    const int before = m_nValue;
    SetValue(value);
    // Compares with the value SetValue left, not the one asked for, so a move that changes nothing
    // sends nothing.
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
        // A press on the value text is outside the bar and starts no drag.
        if (const RECT bar = BarRect(); IsEnabled() && PtInRect(&bar, event.ptMouse)) {
            m_uButtonState |= UISTATE_CAPTURED;
            MoveTo(ValueAt(event.ptMouse), DUI_MSGTYPE_MOVEVALUECHANGED);
        }
        return;
    case UIEVENT_MOUSEMOVE:
        // The pointer may leave the bar during a drag; ValueAt holds the value at the nearer end.
        if (m_uButtonState & UISTATE_CAPTURED) MoveTo(ValueAt(event.ptMouse), DUI_MSGTYPE_MOVEVALUECHANGED);
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~UISTATE_CAPTURED;
            SetValue(ValueAt(event.ptMouse));
            // Sent even when the release changes nothing, unlike in MoveTo, so that each drag ends
            // with a final notification after its moves.
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    // The arrows move a focused slider a step: Right and Up towards its highest value.
    case UIEVENT_KEYDOWN:
        if (IsEnabled() && (event.chKey == VK_LEFT || event.chKey == VK_DOWN)) {
            MoveTo(m_nValue - m_nStep, DUI_MSGTYPE_VALUECHANGED);
            return;
        }
        if (IsEnabled() && (event.chKey == VK_RIGHT || event.chKey == VK_UP)) {
            MoveTo(m_nValue + m_nStep, DUI_MSGTYPE_VALUECHANGED);
            return;
        }
        break;
    case UIEVENT_SCROLLWHEEL:
        if (IsEnabled()) {
            // The wheel's turn is the signed high word of wParam. Without the 16-bit cast a
            // backward turn of -120 would read as 65416 and count as forward. Only the sign is
            // used, so one event moves one step.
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
    const dui::AttributeName name(pstrName);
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
    } else if (name == L"valuetext") {
        m_sValueFormat = pstrValue;
        Invalidate();
    } else if (name == L"valuesize") {
        m_nValueSize = std::max(0, dui::ParseLength(pstrValue));
        Invalidate();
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
    // Captured counts as hot, so the thumb keeps its hot colour when a drag takes the pointer off
    // the control.
    const bool hot = (m_uButtonState & (UISTATE_HOT | UISTATE_CAPTURED)) != 0 && IsEnabled();
    // A colour of 0 means not set: the hot colour then falls back to the normal one, and without
    // that no thumb is drawn.
    const DWORD color = hot && m_dwThumbHotColor != 0 ? m_dwThumbHotColor : m_dwThumbColor;
    if (color == 0 || !hDC) return;
    // The ellipse goes straight to the backend, so the clip that DrawImageString would have set is
    // pushed here.
    hDC->PushClip(m_rcPaint);
    hDC->FillEllipse(thumb, GetAdjustColor(color));
    hDC->PopClip();
}

CDuiString CSliderUI::GetValueText() const {
    if (m_sValueFormat.IsEmpty()) return CDuiString();
    // The pattern may be a text id, for a scale said in words ("{} of {max}").
    return dui::ValueText(CResourceManager::GetInstance()->GetText(m_sValueFormat), m_nValue, m_nMax);
}

void CSliderUI::PaintText(HDC hDC) {
    CProgressUI::PaintText(hDC);
    const CDuiString text = GetValueText();
    if (text.IsEmpty() || !hDC) return;
    // A disabled text colour of 0 is unset too, and the normal colour stands in for it.
    const DWORD color = IsEnabled() || m_dwDisabledTextColor == 0 ? m_dwTextColor : m_dwDisabledTextColor;
    const UINT align = m_bHorizontal ? DT_RIGHT | DT_VCENTER : DT_CENTER | DT_VCENTER;
    // DT_NOPREFIX keeps an '&' in the pattern as a character instead of making it an underline
    // mark.
    CRenderEngine::DrawText(hDC, m_pManager, ValueRect(), text.GetData(), GetAdjustColor(color), m_iFont,
                            align | DT_SINGLELINE | DT_NOPREFIX);
}
